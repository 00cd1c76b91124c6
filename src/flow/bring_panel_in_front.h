// BringPanelInFront: when enabled, moves Obj under Target so it draws above Target's other
// children. It starts disabled.
#pragma once

#include "platform/core/core.h"

namespace game {

class BringPanelInFront : public qf::Component {
 public:
  qf::Ref<qf::Transform> Obj, Target;

  void Awake() override { SetEnabled(false); }
  void OnEnable() override {
    if (Obj && Target) Obj->SetParent(Target.get(), false);
  }
};

}  // namespace game
