// EventSystem: turns the frame's touches into pointer events on interface objects. Each finger
// is routed on its own, so several controls can be held at once. A press goes to the topmost
// graphic under the finger (higher canvas sortOrder first, then what is drawn later) and from
// there to the nearest handler of each event kind. A finger that moves past dragThreshold
// starts a drag; if the drag receiver is not the pressed control, the press ends (pointer up, no
// click). A click needs the lift over the same control that took the press.
// Owned by the UiSystem, which runs it at every frame begin after input has been read.
#pragma once

#include <map>
#include <vector>

#include "platform/ui/pointer_handler.h"

namespace qf {

class UiSystem;
class GameObject;

class EventSystem {
 public:
  explicit EventSystem(UiSystem& ui) : ui_(ui) {}

  // The current engine's event system, or null.
  static EventSystem* current();

  bool enabled = true;
  // Movement before a press becomes a drag, in reference units (scaled like the canvases).
  float dragThreshold = 10.0f;

  // True when the finger (or, for -1, any finger or the mouse) is over an interface graphic
  // that takes pointers.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // The object a finger is pressing, or null.
  GameObject* pressedObject(int pointerId) const;

  void Process();
  void Reset();

 private:
  struct Pointer {
    PointerEventData data;
  };
  void Press(Pointer& p);
  void Move(Pointer& p, bool lifting);
  void Release(Pointer& p, bool canceled);
  float ThresholdPixels() const;

  UiSystem& ui_;
  std::map<int, Pointer> pointers_;
  std::map<int, bool> over_;  // this frame: finger id -> over a graphic
};

// The nearest handler of `kind` from `object` up through its parents (live handlers only).
PointerHandler* FindPointerHandler(GameObject* object, unsigned kind);

}  // namespace qf
