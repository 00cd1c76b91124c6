// DefaultControls: on the start-up scene, gives a first-time player swipe controls on the
// right-hand side (only keys that are absent are written).
#pragma once

#include "platform/core/core.h"

namespace game {

class DefaultControls : public qf::Component {
 public:
  void Awake() override;
};

}  // namespace game
