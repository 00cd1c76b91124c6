// TransformWatch: one table of every transform the world's colliders hang from (internal to the
// physics module). Everything the world derives from a collider's transform chain (world pose,
// lossy scale, pose relative to its body, the body that owns it, the layers) is a function of
// the chain's local values, objects and layers alone. Colliders share most of their ancestors,
// so instead of each collider walking its own chain every step, the world compares each watched
// transform once per pass with the copy it keeps, notes the pass in which it last saw a change,
// and a collider's chain holds while none of its links changed since the chain was taken.
//
// Local values are plain fields that game code writes directly, so changes are found by
// comparing (bit for bit), not by counting writes. What a comparison cannot see safely, a
// transform freed or given another parent, makes the table start afresh: the world resets it
// whenever a collider or body joins or leaves (the only way a watched transform can be freed),
// and Scan finds a changed parent before it reads anything above it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"

namespace qf {

class GameObject;
class Transform;

class TransformWatch {
 public:
  // A collider's chain as the table knows it: its own transform (the leaf) and everything above.
  // With a body, only the links below the body count whole; from the body up only scale,
  // objects and layers count (a body child's pose relative to its body does not depend on where
  // the body is).
  struct Chain {
    uint32_t leaf = 0;
    uint32_t wholeLinks = 0;  // links counted whole, from the leaf up (kAllLinks: all of them)
    uint64_t generation = 0;  // the table it belongs to (0: none)
    uint64_t takenPass = 0;
  };
  static constexpr uint32_t kAllLinks = UINT32_MAX;

  // Forgets every transform; chains taken before no longer hold.
  void Reset();
  // Compares every watched transform with its copy and notes the ones that changed in this pass.
  // False when a watched transform has another parent: then the table has been reset.
  bool Scan(uint64_t pass);
  // True when `chain` belongs to this table and none of its links changed since it was taken.
  bool Holds(const Chain& chain) const {
    if (chain.generation != generation_) return false;
    const Node* n = &nodes_[chain.leaf];
    if (n->pathOther > chain.takenPass) return false;
    if (chain.wholeLinks == kAllLinks) return n->pathPose <= chain.takenPass;
    for (uint32_t i = 0; i < chain.wholeLinks; ++i, n = &nodes_[n->up])
      if (n->poseChanged > chain.takenPass) return false;
    return true;
  }
  // Takes the chain of `t` in this pass (after this pass's Scan), watching the transforms not yet
  // watched. From `scaleOnlyFrom` up (when it is one of them) only scale, objects and layers count.
  void Take(Chain& chain, const Transform* t, const Transform* scaleOnlyFrom, uint64_t pass);

  size_t size() const { return nodes_.size(); }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Node {
    const Transform* transform;
    const Transform* parent;
    const GameObject* object;
    int layer;
    uint32_t up;  // the parent's node (kNone at the root)
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    uint64_t poseChanged = 0;   // last pass that saw the position or rotation change
    uint64_t otherChanged = 0;  // last pass that saw the scale, object or layer change
    // The latest of those passes over the node and all its ancestors.
    uint64_t pathPose = 0;
    uint64_t pathOther = 0;
    bool poseRead = false;  // some chain counts this node's position and rotation
  };
  void UpdatePaths(Node& n) {
    const Node* p = n.up == kNone ? nullptr : &nodes_[n.up];
    n.pathPose = p && p->pathPose > n.poseChanged ? p->pathPose : n.poseChanged;
    n.pathOther = p && p->pathOther > n.otherChanged ? p->pathOther : n.otherChanged;
  }
  // In the order Scan reads them: every node after one of its children (its witness that it is
  // still there), a collider's own transform anywhere.
  std::vector<Node> nodes_;
  std::vector<uint32_t> topDown_;  // the same nodes, every one after its parent
  std::unordered_map<const Transform*, uint32_t> index_;
  uint64_t generation_ = 1;
};

}  // namespace qf
