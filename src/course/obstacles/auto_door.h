// Auto_Door: a door that rises and falls. Its local y moves toward the target's y at Speed; every
// Delay seconds the target flips between Pos_Up and Pos_Down, whether or not the door arrived.
#pragma once

#include "platform/core/core.h"

namespace game {

class Auto_Door : public qf::Component {
 public:
  qf::Ref<qf::Transform> Door, Pos_Up, Pos_Down;
  const float Speed = 2.5f;
  const float Delay = 1.0f;
  qf::Ref<qf::Transform> Target_Pos;
  qf::Vector3 New_Pos{0.0f};

  void Start() override;
  void Update() override;
  void SwitchTarget();
};

}  // namespace game
