/*
 * Moves a ring's scale and colour towards their targets each frame, while a timer that rearms
 * itself restores the starting look every LifeSpan seconds. Separately, SetSides copies the
 * placement of one of two markers, chosen by the stored control side.
 */
#include "flow/ring_animation.h"

#include "flow/color_ease.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

void Ring_Animation::Start() {
  // The starting look is captured before ResetRing, which writes these values back.
  if (Im) ColDefault = Im->color;
  ScaleDefault = transform()->localScale.x;
  ResetRing();
}

void Ring_Animation::ResetRing() {
  if (Im) Im->color = ColDefault;
  transform()->localScale = Vector3(ScaleDefault);
  TargetScale = MaxScale;
  TargetColor = ColTrans;
  Invoke(&Ring_Animation::ResetRing, LifeSpan);
}

void Ring_Animation::Update() {
  float dt = Time::deltaTime();
  // With the default values, growing from 1.0 to 1.8 at 1.5 per second takes about 0.53 s; the
  // scale then holds until the reset.
  float s = Mathf::MoveTowards(transform()->localScale.x, TargetScale, SpeedScale * dt);
  transform()->localScale = Vector3(s);
  if (Im) {
    Im->color = LerpColor(Im->color, TargetColor, SpeedColor * dt);
    if (Im2) Im2->color = Im->color;
  }
}

void Ring_Animation::SetSides() {
  if (!MainObj) return;
  Transform* side = PlayerPrefs::GetInt(kControlSide, 0) == 1 ? PosRight.get() : PosLeft.get();
  if (!side) return;
  // Interface objects are placed by their rects; anything else by its position.
  auto* target = MainObj->GetComponent<RectTransform>();
  auto* at = side->GetComponent<RectTransform>();
  if (target && at) {
    // An anchored position is relative to anchors and pivot, so all four are copied together.
    target->anchorMin = at->anchorMin;
    target->anchorMax = at->anchorMax;
    target->pivot = at->pivot;
    target->anchoredPosition = at->anchoredPosition;
  } else {
    MainObj->SetPosition(side->position());
  }
}

}  // namespace game
