// ScrollRect: a scroll view. Dragging anywhere over it (also starting on a button in it, which
// then does not click) moves `content` inside `viewport` (default: its own rect) along the enabled
// axes; on release the content glides on (inertia, real time) and stops at the ends. Clamped
// never leaves the ends, Elastic stretches past them and springs back. The viewport should carry
// a RectMask2D so content outside it is clipped (the factory's scroll view does). The mouse
// wheel scrolls it too. Normalised positions: 0 = bottom / left end, 1 = top / right end.
#pragma once

#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace qf {

class ScrollRect : public PointerHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 40.0f;  // reference units per wheel step

  UiEvent<Vector2> onValueChanged;

  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = Vector2(0.0f); }
  bool isDragging() const { return dragging_; }
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v);

  unsigned handledPointerEvents() const override { return kInitializePotentialDrag | kBeginDrag | kDrag | kEndDrag | kScroll; }
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  RectTransform* view() const;
  // Content bounds and view rect in the view's local space.
  bool Bounds(Rect* viewRect, Rect* contentRect) const;
  // Movement of the content that brings it back within the ends (0 when inside).
  Vector2 Offset(Vector2 delta) const;
  // Screen pixels to content-parent units.
  float UnitsPerPixel() const;
  void SetContentPosition(Vector2 p);

  bool dragging_ = false;
  int dragPointer_ = -1;
  Vector2 pointerStart_{0.0f};
  Vector2 contentStart_{0.0f};
  Vector2 velocity_{0.0f};
  Vector2 prevPosition_{0.0f};
  bool havePrev_ = false;
};

// Arranges the children of its object in a grid of fixed cells, row by row from the top left,
// and with fitHeight makes its own rect tall enough for every row (a scroll view's content).
class GridLayoutGroup : public Component {
 public:
  Vector2 cellSize{100.0f, 100.0f};
  Vector2 spacing{0.0f, 0.0f};
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  int columns = 0;  // 0: as many as fit the width
  bool centerRows = true;
  bool fitHeight = true;
  bool includeInactive = false;

  // Places the children now (the layout pass calls it every frame).
  void Arrange();
};

}  // namespace qf
