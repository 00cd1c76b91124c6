// Selectable: the base of the pressable controls (Button, Slider, Toggle). It is interactable
// when its own flag and every CanvasGroup above it allow; it tints its target graphic for the
// normal, pressed and disabled states (fading over fadeDuration of real time) and can shrink
// slightly while pressed. Several fingers may press one control; it is pressed while any does.
#pragma once

#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace qf {

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.80f, 0.80f, 0.80f, 1};
  Color disabledColor{0.75f, 0.75f, 0.75f, 0.5f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.08f;
};

class Selectable : public PointerHandler {
 public:
  enum class Transition { None, ColorTint };

  bool interactable = true;
  Ref<Graphic> targetGraphic;  // defaults to the Graphic on the same object
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  float pressedScale = 1.0f;  // visual scale while pressed (e.g. 0.95)

  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
  bool IsInteractable() const;
  bool isPressed() const { return !pressers_.empty(); }
  bool IsPressedBy(int pointerId) const;

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 protected:
  void AddPresser(int pointerId);
  bool RemovePresser(int pointerId);

 private:
  void ApplyVisuals(float dt, bool snap);

  std::vector<int> pressers_;
  Color tint_{1, 1, 1, 1};
  bool started_ = false;
};

}  // namespace qf
