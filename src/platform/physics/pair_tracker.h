// PairTracker: which collider pairs touch, step by step, for trigger and collision events
// (internal to the physics module). Pairs are keyed by the colliders' join numbers, so events
// come out in a stable order whatever the memory layout.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/physics/collision.h"

namespace qf {

class Collider;

struct PairRecord {
  Collider* a = nullptr;  // the collider with the lower join number
  Collider* b = nullptr;
  bool trigger = false;
  int lastSubstep = -1;
  Vector3 relativeVelocity{0.0f};  // velocity of b relative to a when the touch began this step
  Vector3 impulseOnA{0.0f};        // summed over the step's substeps
  std::vector<ContactPoint> contacts;  // from the last touching substep, seen from a
};

enum class PairEvent { Enter, Stay, Exit };

struct PairEventRecord {
  PairEvent event;
  PairRecord pair;
};

class PairTracker {
 public:
  using Key = std::pair<uint64_t, uint64_t>;

  // The record of a pair touching in this step; `fresh` tells whether it was created now.
  PairRecord& Touch(const Key& key, bool& fresh);
  // Ends the step: the events (triggers first, then collisions, each in key order), and this
  // step's pairs become the previous ones.
  std::vector<PairEventRecord> EndStep();
  // Removes every pair involving the collider (it left the world); returns them to be exited.
  std::vector<PairRecord> TakePairsOf(uint64_t id);
  int touchingCount() const { return static_cast<int>(previous_.size()); }
  void Clear() {
    current_.clear();
    previous_.clear();
  }

 private:
  std::map<Key, PairRecord> current_;
  std::map<Key, PairRecord> previous_;
};

}  // namespace qf
