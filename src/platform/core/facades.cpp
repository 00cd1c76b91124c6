// Static facades (Time, SceneManager, Resources, Instantiate) over the current engine.
#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace qf {

// Inside a fixed step this returns the fixed step length, so code that multiplies by deltaTime
// gets the right amount from FixedUpdate as well as from Update.
float Time::deltaTime() {
  auto& t = Engine::Current().time;
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::Current().time.unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::Current().time.fixedDeltaTime; }
float Time::timeScale() { return Engine::Current().time.timeScale; }
// A negative scale is stored as 0: through this setter scaled time can stop but not run backwards.
void Time::SetTimeScale(float scale) { Engine::Current().time.timeScale = scale < 0 ? 0 : scale; }
// The engine counts in double and narrows only here. A float near 131072 seconds moves in steps of
// 1/64 s, so long runs should not measure short intervals with it.
float Time::time() { return static_cast<float>(Engine::Current().time.time); }
float Time::unscaledTime() { return static_cast<float>(Engine::Current().time.unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::Current().RealNow()); }
long long Time::frameCount() { return Engine::Current().time.frameCount; }

void SceneManager::SetBuildOrder(std::vector<std::pair<std::string, Builder>> scenes) {
  Engine::Current().SetBuildOrder(std::move(scenes));
}
int SceneManager::sceneCountInBuildSettings() { return Engine::Current().sceneCount(); }
SceneInfo SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }
// The returned operation is dropped, so a caller that needs to follow the load uses
// LoadSceneAsync.
void SceneManager::LoadScene(int buildIndex) { Engine::Current().RequestSceneLoad(buildIndex, false); }
AsyncOperationPtr SceneManager::LoadSceneAsync(int buildIndex) { return Engine::Current().RequestSceneLoad(buildIndex, true); }
int SceneManager::AddSceneLoaded(LoadedHandler handler) { return Engine::Current().AddSceneLoaded(std::move(handler)); }
void SceneManager::RemoveSceneLoaded(int id) {
  // Without a current engine there is no handler list to edit, so late unsubscribing does nothing
  // instead of needing an engine.
  if (auto* e = Engine::CurrentOrNull()) e->RemoveSceneLoaded(id);
}

void Resources::Register(const std::string& name, std::function<GameObject*()> build) {
  Engine::Current().templates[name] = std::move(build);
}
Template Resources::Load(const std::string& name) {
  auto& t = Engine::Current().templates;
  auto it = t.find(name);
  // An unknown name still gives a Template, but one with an empty build; the failure shows up
  // later, when Instantiate returns null for it.
  if (it == t.end()) return Template{name, nullptr};
  return Template{name, it->second};
}
bool Resources::Has(const std::string& name) { return Engine::Current().templates.count(name) > 0; }
void Resources::Clear() { Engine::Current().templates.clear(); }

void BuildBatch(const std::function<void()>& fn) {
  Engine& e = Engine::Current();
  e.BeginBatch();
  fn();
  e.EndBatch();
}

GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  if (!t.build) return nullptr;
  Engine& e = Engine::Current();
  GameObject* root = nullptr;
  // The batch stays open until parent and pose are set, so whatever EndBatch completes sees the
  // object in its final place.
  e.BeginBatch();
  root = t.build();
  if (root) {
    // The parent comes before the pose; attached afterwards, the root could end up somewhere other
    // than the requested position and rotation.
    if (parent) root->transform()->SetParent(parent, false);
    root->transform()->SetPosition(position);
    root->transform()->SetRotation(rotation);
  }
  e.EndBatch();
  return root;
}

// Sets no pose, so the root keeps the one its builder gave it; a null parent leaves it where the
// builder put it.
GameObject* Instantiate(const Template& t, Transform* parent) {
  if (!t.build) return nullptr;
  Engine& e = Engine::Current();
  e.BeginBatch();
  GameObject* root = t.build();
  if (root && parent) root->transform()->SetParent(parent, false);
  e.EndBatch();
  return root;
}

GameObject* Instantiate(const Template& t) { return Instantiate(t, nullptr); }

}  // namespace qf
