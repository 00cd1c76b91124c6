// Transform: local position, rotation and scale of a GameObject within its parent.
// Local values are plain fields; world values are computed through the parent chain.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace qf {

// The axes in which Translate and Rotate read their argument.
enum class Space { World, Self };

// The local fields are the only stored pose, so a write to them shows at once in the world values
// of this transform and of everything below it. Parent and child links mirror each other: whoever
// changes parent_ must change the parent's children_ as well.
class Transform final : public Component {
 public:
  Transform() { isTransformFlag(); }

  Vector3 localPosition{0.0f};
  // The constructor takes w first, so this is the identity.
  Quaternion localRotation{1, 0, 0, 0};
  Vector3 localScale{1.0f};

  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  // at() throws std::out_of_range for a bad index.
  Transform* GetChild(int i) const { return children_.at(i); }
  Transform* root();
  // Direct child by name, or a path "a/b/c" of children.
  Transform* Find(const std::string& path) const;
  // This transform or the first below it, depth first, whose object has the name (inactive ones
  // included), or null.
  Transform* FindInTree(const std::string& name) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  // Null makes this a root; the current parent, the transform itself or one of its descendants
  // leaves everything unchanged. With worldPositionStays false the local fields are kept, so the
  // object moves to the same offset under its new parent.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  bool IsChildOf(const Transform* other) const;

  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  // Worked out from the quaternion, so angles may read back differently than they were set: a yaw
  // of -90 comes back as 270.
  Vector3 eulerAngles() const { return Quat::ToEuler(rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }
  Vector3 localEulerAngles() const { return Quat::ToEuler(localRotation); }
  void SetLocalEulerAngles(const Vector3& e) { localRotation = Quat::Euler(e); }
  Vector3 lossyScale() const;
  // The order of the two calls does not matter, since each converts through the parent and neither
  // reads what the other writes.
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
  }

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  // Uses the default up of LookRotation, so any roll the transform had is lost.
  void SetForward(const Vector3& f) { SetRotation(Quat::LookRotation(f)); }

  Matrix4 localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  // Rotation only: the length of d is kept, while TransformPoint also applies scale and position.
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

  void Translate(const Vector3& d, Space space = Space::Self);
  void Rotate(const Vector3& eulers, Space space = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
  void LookAt(const Vector3& target, const Vector3& worldUp = {0, 1, 0});
  // target is read at once and must not be null; its position is taken now and not followed later.
  void LookAt(const Transform* target, const Vector3& worldUp = {0, 1, 0}) { LookAt(target->position(), worldUp); }

 private:
  friend class GameObject;
  friend class Engine;
  void isTransformFlag();
  void DetachFromParent();
  Transform* parent_ = nullptr;
  // The order here is the sibling order, which the searches by name and by component follow.
  std::vector<Transform*> children_;
};

}  // namespace qf

// GameObject lookups through the hierarchy (need both classes complete).

namespace qf {

// The object itself comes before its children, and the first match ends the search. Without
// includeInactive, an inactive object ends its branch at once, so nothing below it is looked at.
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children())
    if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

// Visits objects in the same order as GetComponentInChildren. Each level builds a vector and
// copies it into its parent's, so on deep trees it is better to keep the result than to call this
// every frame.
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (auto* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform_->children()) {
    auto sub = child->gameObject()->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

// Starts at this object, so its own component wins over one further up. Activity is not checked on
// the way.
template <class T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = transform_; t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace qf
