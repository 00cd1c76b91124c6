/*
 * Flattens a transform chain into a list, child first, and later compares the live chain with it
 * link by link. Take rewrites the list and makes the stamp valid; Matches walks the parents in the
 * same order and stops at the first difference.
 */
#include "platform/physics/pose_stamp.h"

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

bool PoseStamp::Matches(const Transform* t) const {
  if (!valid_) return false;
  size_t i = 0;
  for (; t; t = t->parent(), ++i) {
    if (i == links_.size()) return false;
    const Link& l = links_[i];
    const GameObject* go = t->gameObject();
    if (t != l.transform || go != l.object || go->layer() != l.layer || !SameBits(t->localScale, l.scale)) return false;
    if (!l.scaleOnly && (!SameBits(t->localPosition, l.position) || !SameBits(t->localRotation, l.rotation))) return false;
  }
  // Catches a chain that got shorter: 3 links stamped but 2 walked is no match.
  return i == links_.size();
}

void PoseStamp::Take(const Transform* t, const Transform* scaleOnlyFrom) {
  links_.clear();
  bool scaleOnly = false;
  for (; t; t = t->parent()) {
    // Stays true once the walk reaches scaleOnlyFrom, so all higher ancestors are scale-only too.
    scaleOnly = scaleOnly || t == scaleOnlyFrom;
    const GameObject* go = t->gameObject();
    links_.push_back({t, go, t->localPosition, t->localRotation, t->localScale, go->layer(), scaleOnly});
  }
  valid_ = true;
}

}  // namespace qf
