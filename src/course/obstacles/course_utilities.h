// Small per-piece behaviours. StrikerRotation spins a striker head by a whole number of degrees
// every frame (a per-frame step, so it spins faster at higher frame rates), drawn at start from
// Seed, which the course assembly derives from the course and the piece like every other random
// choice of a course. LookAtCamForward turns its object toward forwardTarget and puts it on
// ballPos. Downward_Skywalk lowers its object by 0.001 once (so a walkway sits just under the
// track it overlaps) and switches off. Replace_Hole_5 swaps its object for the beach hole template
// when a designer switches it on; in play it switches itself off at start.
#pragma once

#include <cstdint>

#include "platform/core/core.h"

namespace game {

class StrikerRotation : public qf::Component {
 public:
  int SpeedRotation = 0;  // degrees per frame, drawn at start from [-100, 99]
  uint32_t Seed = 0;

  void Start() override;
  void Update() override;
};

class LookAtCamForward : public qf::Component {
 public:
  qf::Ref<qf::Transform> forwardTarget;
  qf::Ref<qf::Transform> ballPos;

  void Update() override;
};

class Downward_Skywalk : public qf::Component {
 public:
  void Update() override;
};

class Replace_Hole_5 : public qf::Component {
 public:
  static constexpr const char* kTemplate = "Prefab_TrackBeachHole_05";
  qf::GameObject* G = nullptr;  // the replacement, once made

  void Start() override;
  void Update() override;
};

}  // namespace game
