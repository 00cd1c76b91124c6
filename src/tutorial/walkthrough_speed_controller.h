// Walkthrough_Speed_Controller: the speed button of the ride along the course path. The ride's
// base speed follows the level; each press applies the next of three speeds (normal "x2", fast
// "x3", slow "x1") to the path follower without moving the camera along the path.
#pragma once

#include "platform/core/core.h"

namespace qf {
class Text;
}

namespace game {

class Check_Cam_Path;

class Walkthrough_Speed_Controller : public qf::Component {
 public:
  qf::Ref<qf::Text> TxtSpeed;
  qf::Ref<Check_Cam_Path> CCP;  // found next to this component when not set
  int Speed_Type = 0;           // which speed the next press applies
  float Current_Speed = 0.0f;   // the level's base speed (path fraction per second)
  float New_Speed = 0.0f;       // the speed in force

  // The base speed of a level: 0.15 for level 2, else level × 0.00013 + 0.1.
  static float BaseSpeed(int level);

  void Awake() override;
  void Start() override;
  void Apply_Next_Speed();
};

}  // namespace game
