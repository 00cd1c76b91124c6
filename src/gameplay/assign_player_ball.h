// AssignPlayerBall: on the ball template. Wires the ball to the shot controller, the aim pivot,
// Start_Game, the stop and jump power-ups and its own fall detector, makes the body dynamic with
// continuous detection, and 1 s later arms the fall detector at the "Fall_Detector" height.
#pragma once

#include "platform/core/core.h"

namespace game {

class Ball_Container;
class Ball_Fall_Control;

class AssignPlayerBall : public qf::Component {
 public:
  qf::Ref<Ball_Container> BCo;
  qf::Ref<Ball_Fall_Control> BFC;

  void AssignBallNow();
  void GetFallDetector();
};

}  // namespace game
