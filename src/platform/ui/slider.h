// Slider: a value between minValue and maxValue (whole numbers optionally) set by pressing or
// dragging along its track. fillRect (anchored to show the value) and handleRect (moved along
// its parent, the slide area) are optional. onValueChanged fires on every change made by a
// finger or SetValue; onPointerUp fires when the finger lifts (the place to save a setting).
// Pressing on the handle keeps the finger's offset, so the handle does not jump.
#pragma once

#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace qf {

class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  UiEvent<float> onValueChanged;
  UiEvent<> onPointerDown;
  UiEvent<> onPointerUp;

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  unsigned handledPointerEvents() const override {
    return kPointerDown | kPointerUp | kInitializePotentialDrag | kBeginDrag | kDrag | kEndDrag;
  }
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 private:
  float Clamped(float v) const;
  bool horizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateFromPointer(Vector2 screen);

  float value_ = 0.0f;
  Vector2 offset_{0.0f};
  int dragPointer_ = -1;
};

// Toggle: a switch flipped by a click; `graphic` (a check mark) is shown while on.
class Toggle : public Selectable {
 public:
  Ref<Graphic> graphic;
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnEnable() override;
  unsigned handledPointerEvents() const override { return kPointerDown | kPointerUp | kPointerClick; }
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  void UpdateVisuals();
  bool isOn_ = true;
};

}  // namespace qf
