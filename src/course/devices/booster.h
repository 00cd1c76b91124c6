// Booster: a pad whose trigger kicks any rigid body that enters it: the body's velocity changes at
// once by the pad's forward axis times Force (independent of mass), then the pad is dead for 3 s.
#pragma once

#include "platform/core/core.h"

namespace game {

class Booster : public qf::Component {
 public:
  const float Force = 5.0f;
  bool IsActive = true;
  static constexpr float kRestSeconds = 3.0f;

  void OnTriggerEnter(qf::Collider* other) override;
  void Reactivate();
};

}  // namespace game
