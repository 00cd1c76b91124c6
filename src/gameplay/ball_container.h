// Ball_Container: creates the player's ball when the course scene starts (the "Ball_1_Prefab"
// template in single player, the networked object tagged "Ball_1" in a match), wires it and has
// Start_Game place it. Ball and Ball_Opponent are the two program-wide ball references; the
// course scene clears them when it is built.
#pragma once

#include "platform/core/core.h"

namespace game {

class Ball_Follow;
class Input_Control;
class Start_Game;
class Powerup_Jump_InUse;
class Powerup_Stop_InUse;
class Blocking_Prevention;

class Ball_Container : public qf::Component {
 public:
  static qf::Ref<qf::GameObject> Ball;
  static qf::Ref<qf::GameObject> Ball_Opponent;
  static void ResetShared() {
    Ball.reset();
    Ball_Opponent.reset();
  }

  qf::Ref<Ball_Follow> BF;
  qf::Ref<Input_Control> IC;
  qf::Ref<Start_Game> SG;
  qf::Ref<Powerup_Jump_InUse> PJI;
  qf::Ref<Powerup_Stop_InUse> PSI;
  qf::Ref<Blocking_Prevention> BPr;

  void Start() override;
};

}  // namespace game
