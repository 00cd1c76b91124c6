// BreakingGlass: a pane that shatters when the ball (tag "Ball_1") hits it faster than 6 units
// per second; the whole pane (and its collider) is then hidden and the shattered pane shown.
#pragma once

#include "platform/core/core.h"

namespace game {

class BreakingGlass : public qf::Component {
 public:
  qf::Ref<qf::GameObject> ShatteredGlass, WholeGlass;
  static constexpr float kBreakSpeed = 6.0f;

  void Start() override;
  void OnCollisionEnter(const qf::Collision& collision) override;
  // The decision, apart from the contact: logs the line and shatters above kBreakSpeed.
  void Hit(float relativeSpeed, float impulse);
};

}  // namespace game
