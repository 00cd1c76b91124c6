// Base of everything that lives in a scene (game objects and components), and Ref<T>,
// the weak handle game code uses for every field that points at another object.
// A Ref reads as null once its target has been freed (which happens at the end of the
// frame in which it was destroyed), so "a missing object makes the step do nothing"
// is a plain null check and no field can dangle.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>

namespace qf {

class Object;

struct ObjectSlot {
  Object* ptr = nullptr;
};

class Object {
 public:
  Object() : slot_(std::make_shared<ObjectSlot>(ObjectSlot{this})) {}
  virtual ~Object() { slot_->ptr = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<ObjectSlot>& slot() const { return slot_; }

 private:
  std::shared_ptr<ObjectSlot> slot_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : slot_(p ? static_cast<const Object*>(p)->slot() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return slot_ && slot_->ptr ? static_cast<T*>(slot_->ptr) : nullptr; }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing a null Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() { slot_.reset(); }

 private:
  std::shared_ptr<ObjectSlot> slot_;
};

}  // namespace qf
