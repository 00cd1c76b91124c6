// Button: onClick when a finger presses and lifts on it without dragging away; onPointerDown and
// onPointerUp for held controls (each finger separately; up also comes when the press turns into
// a drag of a scroll view behind it). A button that is not interactable reports nothing but still
// catches the press.
#pragma once

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace qf {

class Button : public Selectable {
 public:
  UiEvent<> onClick;
  UiEvent<> onPointerDown;
  UiEvent<> onPointerUp;

  // Clicks it as a finger would (for bots); nothing when not interactable or inactive.
  void Press();

  unsigned handledPointerEvents() const override { return kPointerDown | kPointerUp | kPointerClick; }
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace qf
