/*
 * Keeps the hierarchy as parent pointers and ordered child lists, and works out world placement by
 * walking up the parent chain on each call; no world value is cached. The world setters convert
 * their argument into the parent's space and store only local fields. SetParent joins the two: it
 * reads the world pose, changes the links, then writes the pose back under the new parent.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace qf {

void Transform::isTransformFlag() { isTransform_ = true; }

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// Depth first in sibling order: one child's whole subtree is searched before the next child is
// looked at.
Transform* Transform::FindInTree(const std::string& name) const {
  if (gameObject()->name() == name) return const_cast<Transform*>(this);
  for (Transform* c : children_)
    if (Transform* t = c->FindInTree(name)) return t;
  return nullptr;
}

// Each part of the path picks the first child with that name and there is no going back: with two
// children called "a", "a/b" looks for "b" only under the first.
Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  // The <= lets a trailing slash give one last empty part, so "a/" asks for a nameless child of
  // "a" rather than returning "a".
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject()->name() == part) {
        next = c;
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  // Clamped after the removal: of three siblings two remain, so 0 to 2 are valid and 2 means the
  // end.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  // The count is one more than the highest valid index once this child is taken out; the clamp in
  // SetSiblingIndex turns it into the end.
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// A transform counts as a child of itself, which SetParent's cycle check also covers.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

// Local values stay untouched, so the world pose changes unless the caller restores it, as
// SetParent can.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  // The world pose depends on the old parent, so it is read before the links change.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  DetachFromParent();
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
    // Children follow their parent's scene (kept across loads or not).
    int scene = newParent->gameObject()->scene();
    // An explicit stack carries the scene to this transform and everything below it.
    std::vector<Transform*> stack{this};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      t->gameObject()->scene_ = scene;
      for (Transform* c : t->children_) stack.push_back(c);
    }
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = newParent ? newParent->lossyScale() : Vector3(1.0f);
    // A world scale of 2 under a parent scale of 4 gives a local 0.5. An axis on which the
    // parent's scale is 0 cannot be divided, so it takes the world value as it is.
    localScale = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  gameObject()->engine()->RefreshObject(gameObject());
}

Matrix4 Transform::localToWorldMatrix() const {
  // Read from the right: a point is scaled, then rotated, then moved, and only then put through
  // the parent's matrix.
  Matrix4 m = glm::translate(Matrix4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
              glm::scale(Matrix4(1.0f), localScale);
  return parent_ ? parent_->localToWorldMatrix() * m : m;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
  if (!parent_) return localPosition;
  return Vector3(parent_->localToWorldMatrix() * Vector4(localPosition, 1.0f));
}

void Transform::SetPosition(const Vector3& p) {
  localPosition = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }

void Transform::SetRotation(const Quaternion& q) {
  // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
  // stops rounding errors from building up over repeated turns.
  localRotation = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// A product per axis that ignores rotations in between, so it is only approximate for a turned
// child under an unevenly scaled parent.
Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale : localScale; }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.0f)); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

void Transform::Translate(const Vector3& d, Space space) {
  // The shift is turned but not scaled: (0, 0, 2) moves two world units along forward, whatever
  // the scale.
  if (space == Space::Self)
    SetPosition(position() + rotation() * d);
  else
    SetPosition(position() + d);
}

void Transform::Rotate(const Vector3& eulers, Space space) {
  Quaternion q = Quat::Euler(eulers);
  // Multiplying on the right turns about the transform's own axes, on the left about the world's.
  if (space == Space::Self)
    localRotation = glm::normalize(localRotation * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
  Quaternion q = Quat::AngleAxis(degrees, axis);
  if (space == Space::Self)
    localRotation = glm::normalize(localRotation * q);
  else
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 d = target - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation is kept.
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(Quat::LookRotation(d, worldUp));
}

}  // namespace qf
