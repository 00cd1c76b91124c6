/*
 * Keeps the set of pointers holding a control and turns it, with the interactable state, into a
 * tint and a scale. Derived controls call AddPresser and RemovePresser from their pointer events;
 * Update polls the state each frame, so changed flags or colours need no notification. A subclass
 * overriding Update or OnDisable has to call the base version too.
 */
#include "platform/ui/selectable.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace qf {

void Selectable::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const {
  return interactable && CanvasGroup::Resolve(gameObject()).interactable;
}

bool Selectable::IsPressedBy(int id) const { return std::find(pressers_.begin(), pressers_.end(), id) != pressers_.end(); }

void Selectable::AddPresser(int id) {
  // One entry per pointer, so a single RemovePresser fully releases it.
  if (!IsPressedBy(id)) pressers_.push_back(id);
}

bool Selectable::RemovePresser(int id) {
  auto it = std::find(pressers_.begin(), pressers_.end(), id);
  if (it == pressers_.end()) return false;
  pressers_.erase(it);
  return true;
}

void Selectable::Update() {
  ApplyVisuals(Time::unscaledDeltaTime(), !started_);
  started_ = true;
}

// Pressers go first so that the snap shows the released look; clearing started_ makes the first
// Update after enabling snap as well.
void Selectable::OnDisable() {
  pressers_.clear();
  ApplyVisuals(0.0f, true);
  started_ = false;
}

void Selectable::ApplyVisuals(float dt, bool snap) {
  bool on = IsInteractable();
  if (transition == Transition::ColorTint) {
    Color target = !on ? colors.disabledColor : isPressed() ? colors.pressedColor : colors.normalColor;
    float m = colors.colorMultiplier;
    target = {std::min(1.0f, target.r * m), std::min(1.0f, target.g * m), std::min(1.0f, target.b * m), target.a};
    // A share of the remaining gap, so the fade slows towards its end: about 21% per frame at 60
    // frames per second and 0.08 seconds.
    float k = snap || colors.fadeDuration <= 0 ? 1.0f : Mathf::Clamp01(dt / colors.fadeDuration);
    tint_ = {Mathf::LerpUnclamped(tint_.r, target.r, k), Mathf::LerpUnclamped(tint_.g, target.g, k),
             Mathf::LerpUnclamped(tint_.b, target.b, k), Mathf::LerpUnclamped(tint_.a, target.a, k)};
    if (Graphic* g = targetGraphic.get()) g->SetTint(tint_);
  }
  if (pressedScale != 1.0f)
    if (RectTransform* rt = GetComponent<RectTransform>()) {
      // A control disabled while held returns to full size.
      float target = on && isPressed() ? pressedScale : 1.0f;
      float k = snap ? 1.0f : Mathf::Clamp01(dt * 25.0f);
      rt->animScale = Mathf::LerpUnclamped(rt->animScale, target, k);
    }
}

}  // namespace qf
