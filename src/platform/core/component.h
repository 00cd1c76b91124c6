// Component: the base of every behaviour attached to a GameObject.
// Lifecycle (run by the Engine): Awake once when the object is first active (even if the
// component is disabled); OnEnable/OnDisable whenever the component becomes live or stops being
// live (live = awake, enabled and object active in hierarchy); Start once, just before the first
// Update in which it is live; Update/FixedUpdate/LateUpdate every frame/step while live;
// OnDestroy when it is freed at the end of the frame it was destroyed in.
// Trigger and collision callbacks reach disabled components but never inactive objects.
// Timers (Invoke*) are named by the member function they call and keep running while the component
// is disabled or its object inactive; only CancelInvoke or destruction stops them.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace qf {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Engine;

// Identity of a timer: the class and the member function it calls.
struct MethodKey {
  std::type_index type = typeid(void);
  std::array<unsigned char, 16> bytes{};
  bool operator==(const MethodKey& o) const { return type == o.type && bytes == o.bytes; }

  template <class T>
  static MethodKey Of(void (T::*m)()) {
    MethodKey k;
    k.type = typeid(T);
    static_assert(sizeof(m) <= 16);
    std::memcpy(k.bytes.data(), &m, sizeof(m));
    return k;
  }
};

class Component;
// Calls the member function a MethodKey names on a component of the key's class. A timer holds
// this instead of a closure over its owner, so the same timer can be set on another component of
// the same class (an engine's copy of another's).
using TimerCall = void (*)(Component* owner, const MethodKey& key);

using RoutineHandle = int;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const { return tag() == t; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const { return live_; }
  // True once Destroy has been called on the component or its object.
  bool isDestroying() const { return destroying_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Lifecycle callbacks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerStay(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionStay(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}

  // Timers, in scaled time.
  template <class T>
  void Invoke(void (T::*method)(), float delay) {
    AddTimer(MethodKey::Of(method), &CallMethod<T>, delay, -1.0f);
  }
  template <class T>
  void InvokeRepeating(void (T::*method)(), float delay, float period) {
    AddTimer(MethodKey::Of(method), &CallMethod<T>, delay, period);
  }
  template <class T>
  void CancelInvoke(void (T::*method)()) {
    CancelTimers(MethodKey::Of(method), false);
  }
  void CancelInvoke() { CancelTimers(MethodKey{}, true); }
  template <class T>
  bool IsInvoking(void (T::*method)()) const {
    return HasTimers(MethodKey::Of(method), false);
  }
  bool IsInvoking() const { return HasTimers(MethodKey{}, true); }

  // Routines. Starting one on an inactive object logs and does nothing (returns 0).
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

 private:
  friend class GameObject;
  friend class Engine;
  friend class Transform;

  template <class T>
  static void CallMethod(Component* owner, const MethodKey& key) {
    void (T::*method)();
    std::memcpy(&method, key.bytes.data(), sizeof(method));
    (static_cast<T*>(owner)->*method)();
  }
  void AddTimer(MethodKey key, TimerCall call, float delay, float period);
  void CancelTimers(const MethodKey& key, bool all);
  bool HasTimers(const MethodKey& key, bool all) const;

  GameObject* gameObject_ = nullptr;
  Engine* engine_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;
  bool destroying_ = false;
  bool pendingStart_ = false;
  bool isTransform_ = false;
  int index_ = -1;  // position in the engine's dispatch list
};

}  // namespace qf

#include "platform/core/game_object.h"

namespace qf {
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}
}  // namespace qf
