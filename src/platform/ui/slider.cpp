/*
 * Turns pointer positions into a slider's value and the value into anchors for its fill and
 * handle; Toggle does the simpler on/off case. Value changes pass through Set, which clamps,
 * stores, redraws and only then notifies, so a listener sees the finished state. One pointer owns
 * the slider from OnPointerDown to OnPointerUp, held in dragPointer_, and others are ignored
 * meanwhile.
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/core/game_object.h"

namespace qf {

float Slider::Clamped(float v) const {
  // The range may be given backwards, with minValue above maxValue; non-finite input becomes the
  // lower bound.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (!std::isfinite(v)) v = lo;
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  v = Clamped(v);
  bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  if (minValue == maxValue) return 0.0f;
  return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(t))); }

void Slider::OnEnable() {
  value_ = Clamped(value_);
  UpdateVisuals();
}

void Slider::OnDisable() {
  dragPointer_ = -1;
  Selectable::OnDisable();
}

void Slider::LateUpdate() {
  // Field changes (min, max, direction) made without SetValue still show.
  float v = Clamped(value_);
  // Lowering maxValue from 10 to 5 with the value at 8 moves it to 5 and tells the listeners.
  if (v != value_) Set(v, true);
  else UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  int a = horizontal() ? 0 : 1;
  if (RectTransform* fill = fillRect.get()) {
    Vector2 mn{0, 0}, mx{1, 1};
    // At a quarter of the range the fill spans 0 to 0.25 of its parent, or 0.75 to 1 when
    // reversed.
    if (reversed()) mn[a] = 1.0f - t;
    else mx[a] = t;
    fill->anchorMin = mn;
    fill->anchorMax = mx;
  }
  if (RectTransform* h = handleRect.get()) {
    Vector2 mn{0, 0}, mx{1, 1};
    float p = reversed() ? 1.0f - t : t;
    mn[a] = mx[a] = p;
    h->anchorMin = mn;
    h->anchorMax = mx;
  }
}

void Slider::UpdateFromPointer(Vector2 screen) {
  RectTransform* area = nullptr;
  // The handle's parent comes first because UpdateVisuals places the handle as a fraction of it,
  // so finger and handle agree.
  if (handleRect && handleRect->parentRect()) area = handleRect->parentRect();
  else if (fillRect && fillRect->parentRect()) area = fillRect->parentRect();
  else area = GetComponent<RectTransform>();
  Vector2 local;
  if (!area || !area->ScreenPointToLocal(screen - offset_, &local)) return;
  Rect r = area->rect();
  int a = horizontal() ? 0 : 1;
  float size = a == 0 ? r.width : r.height;
  if (size <= 0) return;
  // On a track from -200 to 200, local x 100 gives 0.75.
  float t = Mathf::Clamp01((local[a] - (a == 0 ? r.xMin() : r.yMin())) / size);
  if (reversed()) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (!IsInteractable() || dragPointer_ >= 0) return;
  dragPointer_ = e.pointerId;
  AddPresser(e.pointerId);
  offset_ = Vector2(0.0f);
  if (handleRect && handleRect->ContainsScreenPoint(e.position)) {
    Rect hr = handleRect->rect();
    // In screen pixels: a press 12 to the right of the handle's centre is stored as 12 and
    // subtracted on each drag, so the value stays put until the finger moves.
    offset_ = e.position - handleRect->localToScreen().Apply(hr.center());
    if (horizontal()) offset_.y = 0;
    else offset_.x = 0;
  } else {
    UpdateFromPointer(e.position);
  }
  onPointerDown.Invoke();
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.pointerId != dragPointer_ || !IsInteractable()) return;
  UpdateFromPointer(e.position);
}

void Slider::OnPointerUp(PointerEventData& e) {
  // Interactability is not asked here: a slider disabled while held must still release its
  // pointer.
  if (e.pointerId != dragPointer_) return;
  dragPointer_ = -1;
  RemovePresser(e.pointerId);
  onPointerUp.Invoke();
}

void Toggle::SetIsOn(bool on) {
  bool changed = on != isOn_;
  isOn_ = on;
  UpdateVisuals();
  if (changed) onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  UpdateVisuals();
}

void Toggle::OnEnable() { UpdateVisuals(); }

void Toggle::UpdateVisuals() {
  // Switches only the graphic component, so the object and its other components stay active.
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerDown(PointerEventData& e) {
  if (IsInteractable()) AddPresser(e.pointerId);
}
// Unconditional for the same reason as in Slider; RemovePresser ignores a pointer that was never
// added.
void Toggle::OnPointerUp(PointerEventData& e) { RemovePresser(e.pointerId); }
void Toggle::OnPointerClick(PointerEventData& e) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace qf
