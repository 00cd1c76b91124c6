/*
 * Passes finger down and finger up straight to the shot controller, and drops both while IC is
 * unset.
 */
#include "gameplay/swipe_touch_area.h"

#include "gameplay/input_control.h"

namespace game {

void SwipeTouchArea::OnPointerDown(qf::PointerEventData&) {
  if (IC) IC->TouchAreaIn();
}

void SwipeTouchArea::OnPointerUp(qf::PointerEventData&) {
  if (IC) IC->TouchAreaOut();
}

}  // namespace game
