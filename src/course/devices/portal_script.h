// Portal_Script: a ball (tag "Ball_1") entering the portal's trigger is moved to Pos's world
// position; its velocity and spin are left as they are.
#pragma once

#include "platform/core/core.h"

namespace game {

class Portal_Script : public qf::Component {
 public:
  qf::Ref<qf::Transform> Pos;
  qf::Ref<qf::Transform> R;  // not used

  void OnTriggerEnter(qf::Collider* other) override;
};

}  // namespace game
