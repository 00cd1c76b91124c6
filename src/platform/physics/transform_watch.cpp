#include "platform/physics/transform_watch.h"

#include <cstring>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace qf {

namespace {
// Bitwise, not by value: -0 equals +0 and a NaN equals nothing, while the maths on them differs.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void TransformWatch::Reset() {
  nodes_.clear();
  index_.clear();
  ++generation_;
}

bool TransformWatch::Scan(uint64_t pass) {
  // A node is read only once one of its children earlier in the table (or, for a collider's own
  // transform, its registered collider) has shown it is still alive; a changed parent stops the
  // scan before it reads the old one.
  for (Node& n : nodes_) {
    const Transform* t = n.transform;
    if (t->parent() != n.parent) {
      Reset();
      return false;
    }
    const GameObject* go = t->gameObject();
    if (go != n.object || go->layer() != n.layer || !SameBits(t->localScale, n.scale)) {
      n.object = go;
      n.layer = go->layer();
      n.scale = t->localScale;
      n.otherChanged = pass;
    }
    if (!SameBits(t->localPosition, n.position) || !SameBits(t->localRotation, n.rotation)) {
      n.position = t->localPosition;
      n.rotation = t->localRotation;
      n.poseChanged = pass;
    }
  }
  return true;
}

bool TransformWatch::Holds(const Chain& chain) const {
  if (chain.generation != generation_) return false;
  const uint64_t since = chain.takenPass;
  const uint32_t n = static_cast<uint32_t>(chain.links.size());
  for (uint32_t i = 0; i < n; ++i) {
    const Node& node = nodes_[chain.links[i]];
    if (node.otherChanged > since || (i < chain.scaleOnlyFrom && node.poseChanged > since)) return false;
  }
  return true;
}

void TransformWatch::Take(Chain& chain, const Transform* t, const Transform* scaleOnlyFrom, uint64_t pass) {
  chain.links.clear();
  chain.scaleOnlyFrom = UINT32_MAX;
  chain.generation = generation_;
  chain.takenPass = pass;
  for (; t; t = t->parent()) {
    if (t == scaleOnlyFrom) chain.scaleOnlyFrom = static_cast<uint32_t>(chain.links.size());
    auto [it, added] = index_.try_emplace(t, static_cast<uint32_t>(nodes_.size()));
    if (added) {
      const GameObject* go = t->gameObject();
      nodes_.push_back({t, t->parent(), go, go->layer(), t->localPosition, t->localRotation, t->localScale});
    }
    chain.links.push_back(it->second);
  }
}

}  // namespace qf
