// LoadingCircle: spins its object clockwise at Speed degrees per second.
#pragma once

#include "platform/core/core.h"

namespace game {

class LoadingCircle : public qf::Component {
 public:
  float Speed = 270.0f;

  void Update() override {
    transform()->localRotation =
        transform()->localRotation * qf::Quat::Euler(0.0f, 0.0f, -Speed * qf::Time::deltaTime());
  }
};

}  // namespace game
