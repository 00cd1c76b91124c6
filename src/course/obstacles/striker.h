// Striker: a block that slides between PosLeft and PosRight (local positions) at SpeedMovement,
// turning back when it arrives.
#pragma once

#include "platform/core/core.h"

namespace game {

class Striker : public qf::Component {
 public:
  enum class Start_Pos { Left = 0, Right = 1 };
  float SpeedMovement = 1.2f;
  qf::Vector3 PosLeft{-0.8f, 0, 0}, PosRight{0.8f, 0, 0};
  Start_Pos CurrentTarget = Start_Pos::Left;

  void Update() override;
};

}  // namespace game
