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
  topDown_.clear();
  index_.clear();
  ++generation_;
}

bool TransformWatch::Scan(uint64_t pass) {
  // A node is read only once the node of one of its children (or, for a collider's own
  // transform, its registered collider) has shown it is still there: a changed parent stops the
  // scan before anything reads the old one.
  bool changed = false;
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
      changed = true;
    }
    if (!SameBits(t->localPosition, n.position) || !SameBits(t->localRotation, n.rotation)) {
      n.position = t->localPosition;
      n.rotation = t->localRotation;
      n.poseChanged = pass;
      // A pose no chain counts (a body's own, written back every step) need not reach the paths.
      changed = changed || n.poseRead;
    }
  }
  if (changed)
    for (uint32_t i : topDown_) UpdatePaths(nodes_[i]);
  return true;
}

void TransformWatch::Take(Chain& chain, const Transform* t, const Transform* scaleOnlyFrom, uint64_t pass) {
  chain.wholeLinks = kAllLinks;
  chain.generation = generation_;
  chain.takenPass = pass;
  const size_t firstAdded = nodes_.size();
  std::vector<uint32_t> links;
  uint32_t below = kNone;  // the node added just before, waiting for its parent's index
  for (uint32_t depth = 0; t; t = t->parent(), ++depth) {
    if (t == scaleOnlyFrom) chain.wholeLinks = depth;
    auto [it, added] = index_.try_emplace(t, static_cast<uint32_t>(nodes_.size()));
    if (below != kNone) nodes_[below].up = it->second;
    below = kNone;
    if (added) {
      const GameObject* go = t->gameObject();
      nodes_.push_back({t, t->parent(), go, go->layer(), kNone, t->localPosition, t->localRotation, t->localScale});
      below = it->second;
    }
    links.push_back(it->second);
  }
  chain.leaf = links.empty() ? 0 : links[0];
  // The nodes just added came leaf first; their ancestors already in the table come before them.
  for (size_t i = nodes_.size(); i-- > firstAdded;) topDown_.push_back(static_cast<uint32_t>(i));
  // A node whose pose this chain is the first to count may have changed unseen by the paths.
  bool newlyRead = false;
  for (size_t i = 0; i < links.size() && i < chain.wholeLinks; ++i) {
    Node& n = nodes_[links[i]];
    newlyRead = newlyRead || (!n.poseRead && n.poseChanged > 0);
    n.poseRead = true;
  }
  if (newlyRead) {
    for (uint32_t i : topDown_) UpdatePaths(nodes_[i]);
  } else {
    for (size_t i = nodes_.size(); i-- > firstAdded;) UpdatePaths(nodes_[i]);
  }
}

}  // namespace qf
