// Pointer events and the component that receives them. The EventSystem sends each event to the
// nearest object, from the one under the pointer up through its parents, whose PointerHandler
// handles that kind (handledPointerEvents), so a button inside a scroll view takes the press
// while the scroll view takes the drag. Subclass PointerHandler for a swipe area or a held
// control; override only what you need. Positions are screen pixels, origin bottom-left.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace qf {

enum PointerEvent : unsigned {
  kPointerDown = 1u << 0,
  kPointerUp = 1u << 1,
  kPointerClick = 1u << 2,
  kInitializePotentialDrag = 1u << 3,
  kBeginDrag = 1u << 4,
  kDrag = 1u << 5,
  kEndDrag = 1u << 6,
  kScroll = 1u << 7,
  kAllPointerEvents = 0xFFu,
};

struct PointerEventData {
  int pointerId = 0;  // the touch's fingerId (the mouse is finger 0)
  Vector2 position{0.0f};
  Vector2 delta{0.0f};  // since the previous event of this pointer
  Vector2 pressPosition{0.0f};
  Vector2 scrollDelta{0.0f};
  bool dragging = false;
  bool eligibleForClick = false;
  bool canceled = false;  // the touch was canceled (no click follows)
  Ref<GameObject> pointerPress;  // receiver of down/up/click
  Ref<GameObject> pointerDrag;   // receiver of the drag events
  Ref<GameObject> pointerEnter;  // topmost graphic under the pointer now
};

class PointerHandler : public Component {
 public:
  // Which events this handler takes; others pass on to its parents.
  virtual unsigned handledPointerEvents() const { return kAllPointerEvents; }

  virtual void OnPointerDown(PointerEventData& e) {}
  virtual void OnPointerUp(PointerEventData& e) {}
  virtual void OnPointerClick(PointerEventData& e) {}
  virtual void OnInitializePotentialDrag(PointerEventData& e) {}
  virtual void OnBeginDrag(PointerEventData& e) {}
  virtual void OnDrag(PointerEventData& e) {}
  virtual void OnEndDrag(PointerEventData& e) {}
  virtual void OnScroll(PointerEventData& e) {}
};

}  // namespace qf
