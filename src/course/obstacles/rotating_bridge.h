// RotatingBridge: a plank that turns in quarter turns about its vertical axis. Targets 90, 180,
// 270, 360, 90, ... with pauses alternating 0.5 s and Delay (it lies across the gap, lined up
// with the lane, for Delay seconds at 180 and 360).
#pragma once

#include "platform/core/core.h"

namespace game {

class RotatingBridge : public qf::Component {
 public:
  qf::Ref<qf::Transform> Bridge;
  float Delay = 2.0f;
  float Speed = 90.0f;
  float TargetRot = 0.0f;

  void Start() override;
  void Update() override;
  void QuarterShort();
  void QuarterLong();
};

}  // namespace game
