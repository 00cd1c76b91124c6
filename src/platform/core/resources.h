// Templates ("prefabs"): builder functions registered by name. Instantiate builds a template's
// objects, places the root, and runs Awake/OnEnable of the new active components at once
// (after every field the builder sets is in place); Start runs before their first Update.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/core/math.h"

namespace qf {

class GameObject;
class Transform;

struct Template {
  std::string name;
  std::function<GameObject*()> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

class Resources {
 public:
  static void Register(const std::string& name, std::function<GameObject*()> build);
  // The template registered under name; an empty template (false) when there is none.
  static Template Load(const std::string& name);
  static bool Has(const std::string& name);
  static void Clear();
};

GameObject* Instantiate(const Template& t);
GameObject* Instantiate(const Template& t, Transform* parent);
GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// Runs fn as a construction batch: objects and components created inside get their
// Awake/OnEnable only when the outermost batch ends, in creation order.
void BuildBatch(const std::function<void()>& fn);

}  // namespace qf
