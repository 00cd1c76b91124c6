// PoseStamp: the local values of a transform and of all its ancestors as they were last read
// (internal to the physics module). Everything the world derives from a transform chain (world
// pose, lossy scale, pose relative to an ancestor, the body that owns a collider, the layers) is a
// function of these values alone, so while they stay bit for bit the same, a per-step check may
// reuse what it derived last time instead of walking the chain's maths again. A collider's pose
// relative to its body does not depend on where the body is, so a stamp may leave out the
// position and rotation of the body's transform and everything above it.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace qf {

class GameObject;
class Transform;

class PoseStamp {
 public:
  // True when `t` and its ancestors are the ones stamped, with the same local values and layers.
  bool Matches(const Transform* t) const;
  // Stamps `t` and its ancestors; from `scaleOnlyFrom` up (when it is one of them) only their
  // scale, objects and layers count.
  void Take(const Transform* t, const Transform* scaleOnlyFrom = nullptr);
  void Clear() { valid_ = false; }
  bool valid() const { return valid_; }

 private:
  struct Link {
    const Transform* transform;
    const GameObject* object;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    int layer;
    bool scaleOnly;
  };
  std::vector<Link> links_;
  bool valid_ = false;
};

}  // namespace qf
