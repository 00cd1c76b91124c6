/*
 * Keeps an object's own flags and component list, and hands work that concerns the whole run to
 * the engine. Creation and searches go through the current engine, while changes to an existing
 * object go through the engine it belongs to.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"

namespace qf {

GameObject::GameObject(Engine* engine, std::string name) : engine_(engine), name_(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  return Engine::Current().CreateObject(name, parent);
}

void GameObject::SetLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

void GameObject::SetActive(bool active) {
  // Setting the same value again must not trigger a refresh. The flag is stored before
  // RefreshObject so the engine works from the new state.
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine_->RefreshObject(this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  raw->engine_ = engine_;
  components_.push_back(std::move(c));
  // A Transform is owned like other components but is neither registered with the engine nor
  // refreshed.
  if (raw->isTransform_) return;
  engine_->RegisterComponent(raw);
  engine_->RefreshLive(raw);
}

GameObject* GameObject::Find(const std::string& name) { return Engine::Current().Find(name); }
GameObject* GameObject::FindWithTag(const std::string& tag) { return Engine::Current().FindWithTag(tag); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  return Engine::Current().FindGameObjectsWithTag(tag);
}

void Destroy(GameObject* object, float delay) {
  if (object) object->engine()->Destroy(object, delay);
}
void Destroy(Component* component) {
  if (component && component->gameObject()) component->gameObject()->engine()->Destroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  Transform* root = object->transform()->root();
  // The walk starts at the root, so passing a child keeps the whole tree. Children attached later
  // are not marked by this call.
  std::vector<Transform*> stack{root};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->gameObject()->scene_ = GameObject::kDontDestroyScene;
    for (Transform* c : t->children()) stack.push_back(c);
  }
}

}  // namespace qf
