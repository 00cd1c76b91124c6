// CountDown: the three-two-one start of a match: hides the play HUD, shows 3, 2, 1 and the start
// item one second apart, then gives the HUD back (4.6 s in all); the player's ball is held until the start item.
// Releasing space restarts it.
#pragma once

#include "flow/counter_fade.h"
#include "platform/core/core.h"

namespace game {

class CountDown : public qf::Component {
 public:
  qf::Ref<qf::GameObject> InGameUI;
  qf::Ref<qf::GameObject> CanvasCounter;
  qf::Ref<Counter_Fade> T1, T2, T3, T4;
  // The player's ball stays still until the start item shows.
  bool HoldBallDuringCount = true;

  void StartCountDown();
  void Update() override;

 private:
  qf::Routine Count();
  void HoldBall(bool hold);
  qf::RoutineHandle running_ = -1;
};

}  // namespace game
