// GameObject: a named, tagged, layered node in a scene with a Transform and components.
// Objects are owned by the Engine; game code holds Ref<GameObject> / Ref<Component> handles.
// Destroy marks the object and its children; they are freed at the end of the frame (until then
// they still read as alive). SetActive(false) runs OnDisable and stops the object's routines.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"

namespace qf {

class Component;
class Transform;
class Engine;

class GameObject final : public Object {
 public:
  // Creates an object in the current engine's active scene.
  static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(const std::string& n) { name_ = n; }
  const std::string& tag() const { return tag_; }
  void SetTag(const std::string& t) { tag_ = t; }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool isDestroying() const { return destroying_; }
  // Scene the object belongs to; kDontDestroyScene for objects kept across loads.
  int scene() const { return scene_; }
  static constexpr int kDontDestroyScene = -1;

  Transform* transform() const { return transform_; }
  Engine* engine() const { return engine_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Finding in the current engine. Inactive objects are never found.
  static GameObject* Find(const std::string& name);
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

 private:
  friend class Engine;
  friend class Transform;
  friend void DontDestroyOnLoad(GameObject* object);
  GameObject(Engine* engine, std::string name);
  void Attach(std::unique_ptr<Component> c);
  void PropagateActive();

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool inBatch_ = false;
  int scene_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

// Marks for destruction at the end of the frame (after delay seconds of scaled time if given).
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component);
// Keeps a root object (or the root of the given object) across scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace qf

#include "platform/core/transform.h"
