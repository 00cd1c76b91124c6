// SwipeTouchArea: the touch area behind the play screen's controls. A finger down on it is the
// shot controller's TouchAreaIn (swipe start and tap timing), the finger up its TouchAreaOut.
#pragma once

#include "platform/ui/pointer_handler.h"

namespace game {

class Input_Control;

class SwipeTouchArea : public qf::PointerHandler {
 public:
  qf::Ref<Input_Control> IC;

  unsigned handledPointerEvents() const override { return qf::kPointerDown | qf::kPointerUp; }
  void OnPointerDown(qf::PointerEventData& e) override;
  void OnPointerUp(qf::PointerEventData& e) override;
};

}  // namespace game
