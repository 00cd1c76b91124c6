// Spinning obstacles. Rotating_Obstacle turns Obj about one local axis at a whole-number Speed
// drawn at start from [SpeedMin, SpeedMax] with a random sign; the draw comes from Seed, which
// the course assembly derives from the course and the piece, so a course always spins the same
// way (the run the validator proved is the run the player gets). Rotor (a windmill) turns its
// local z forward, RotatingFan backward.
#pragma once

#include <cstdint>

#include "platform/core/core.h"

namespace game {

class Rotating_Obstacle : public qf::Component {
 public:
  enum class Rotating_Axis { X = 0, Y = 1, Z = 2 };
  qf::Ref<qf::Transform> Obj;
  int SpeedMin = 30, SpeedMax = 60;
  int Speed = 0;
  uint32_t Seed = 0;
  Rotating_Axis RotatingAxis = Rotating_Axis::Y;

  void Start() override;
  void Update() override;
};

class Rotor : public qf::Component {
 public:
  float Speed = 60.0f;
  void Update() override;
};

class RotatingFan : public qf::Component {
 public:
  float Speed = 90.0f;
  void Update() override;
};

// Turns a transform by `degrees` about its own local axis (0 x, 1 y, 2 z), the other two kept.
void TurnLocalAxis(qf::Transform* t, int axis, float degrees);

}  // namespace game
