// Turntable: turns its object about the world up axis at a steady speed (degrees per second), with
// an optional gentle rocking about its own x axis. Used for the store's previews.
#pragma once

#include <cmath>

#include "platform/core/core.h"
#include "platform/core/math.h"

namespace game {

class Turntable : public qf::Component {
 public:
  float DegreesPerSecond = 40.0f;
  float RockDegrees = 0.0f;  // amplitude of the rocking
  float RockPeriod = 4.0f;   // seconds

  void Update() override {
    float dt = qf::Time::deltaTime();
    yaw_ += DegreesPerSecond * dt;
    phase_ += dt;
    float rock = RockDegrees * std::sin(phase_ * 6.2831853f / RockPeriod);
    transform()->localRotation = qf::Quat::Euler(baseX_ + rock, baseY_ + yaw_, 0.0f);
  }
  void Start() override {
    qf::Vector3 e = qf::Quat::ToEuler(transform()->localRotation);
    baseX_ = e.x;
    baseY_ = e.y;
  }

 private:
  float yaw_ = 0.0f, phase_ = 0.0f, baseX_ = 0.0f, baseY_ = 0.0f;
};

// Follow_Active: keeps Target active exactly while Source is active in the hierarchy (a 3D preview
// that belongs to an interface section).
class Follow_Active : public qf::Component {
 public:
  qf::Ref<qf::GameObject> Source;
  qf::Ref<qf::GameObject> Target;

  void LateUpdate() override {
    if (!Source || !Target) return;
    bool on = Source->activeInHierarchy();
    if (Target->activeSelf() != on) Target->SetActive(on);
  }
};

}  // namespace game
