// Engine: owns every object of a run and drives the frame loop.
// Frame order: input → pending Starts → fixed steps (FixedUpdate on all, then systems' fixed step:
// physics and its callbacks) as many as scaled time requires → pending Starts → Update → timers
// and routines that are due → LateUpdate → render → interface → end-of-frame routines → present →
// deferred destroys → scene activation.
// One engine is current at a time on each thread (Engine::Current); the static facades (Time,
// SceneManager, Resources, GameObject::Find...) act on it. An engine is used by one thread at a time. Tests create their own Engine per case.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/async_operation.h"
#include "platform/core/component.h"
#include "platform/core/engine_system.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"

namespace qf {

// A pending timer as plain data (see Engine::TimersOf).
struct TimerState {
  MethodKey key;
  TimerCall call = nullptr;
  double due = 0.0;     // scaled time it fires at
  float period = -1.0f; // repeat period; negative for a one-shot timer
  long long seq = 0;    // order among timers due at the same time
};

struct TimeState {
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.0f;
  float maximumDeltaTime = 1.0f / 3.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  long long frameCount = 0;
  bool inFixedStep = false;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();
  void MakeCurrent();

  // Runs one frame with the given real frame time.
  void Frame(float unscaledDt);
  // Headless harness: frames at a fixed frame time (1/60 s unless changed).
  void RunFrames(int n);
  void RunSeconds(float seconds);
  // Runs frames until pred() is true or maxSeconds of frame time pass; returns pred().
  bool RunUntil(const std::function<bool()>& pred, float maxSeconds);
  float headlessFrameTime = 1.0f / 60.0f;

  TimeState time;
  // The clock with the fixed-step accumulator: an engine given another's clock (and the same
  // objects and timers) runs its next frames the way the other would.
  struct Clock {
    TimeState time;
    double accumulator = 0.0;
  };
  Clock clock() const { return {time, accumulator_}; }
  void SetClock(const Clock& c);
  // A component's pending timers, in firing order; SetTimers replaces the pending timers of a
  // component of the same class with them (their due times and order kept as given).
  std::vector<TimerState> TimersOf(const Component* owner) const;
  void SetTimers(Component* owner, const std::vector<TimerState>& timers);
  // Real clock source; tests leave it null so real time follows frame time exactly.
  std::function<double()> realClock;
  double RealNow() const;

  // Systems.
  template <class T, class... Args>
  T* AddSystem(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = s.get();
    systems_.push_back(std::move(s));
    return raw;
  }
  template <class T>
  T* GetSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // Objects.
  GameObject* CreateObject(const std::string& name, Transform* parent);
  const std::vector<GameObject*>& objects() const { return objects_; }
  GameObject* Find(const std::string& name) const;
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  // Components of type T (or derived from it) in creation order. The matches of each type are
  // kept until a component is added or removed, so asking every frame costs no casts.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const TypeMatch& m : MatchesOf(typeid(T), &CastTo<T>))
      if (includeInactive || m.component->gameObject()->activeInHierarchy()) return static_cast<T*>(m.cast);
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const TypeMatch& m : MatchesOf(typeid(T), &CastTo<T>))
      if (includeInactive || m.component->gameObject()->activeInHierarchy()) out.push_back(static_cast<T*>(m.cast));
    return out;
  }
  void Destroy(GameObject* go, float delay);
  void Destroy(Component* c);
  // Frees everything marked for destruction now (used by the frame end and scene loads).
  void FlushDestroys();
  void DestroyAllObjects();

  // Construction batches (see BuildBatch).
  void BeginBatch();
  void EndBatch();
  bool inBatch() const { return batchDepth_ > 0; }

  // Scenes.
  void SetBuildOrder(std::vector<std::pair<std::string, SceneManager::Builder>> scenes);
  int sceneCount() const { return static_cast<int>(buildOrder_.size()); }
  SceneInfo activeScene() const { return activeScene_; }
  AsyncOperationPtr RequestSceneLoad(int buildIndex, bool async);
  int AddSceneLoaded(SceneManager::LoadedHandler h);
  void RemoveSceneLoaded(int id);
  int currentSceneId() const { return sceneId_; }
  // Frames a load spends below 0.9 before it can activate.
  int sceneLoadFrames = 3;

  // Templates.
  std::map<std::string, std::function<GameObject*()>> templates;

  // Internals used by components.
  void RefreshLive(Component* c);
  void RefreshObject(GameObject* go);
  void AddTimer(Component* owner, MethodKey key, TimerCall call, float delay, float period);
  void CancelTimers(Component* owner, const MethodKey& key, bool all);
  bool HasTimers(const Component* owner, const MethodKey& key, bool all) const;
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutine(Component* owner, RoutineHandle id);
  void StopRoutines(Component* owner);
  void StopRoutinesOfObject(GameObject* go);
  void RegisterComponent(Component* c);

 private:
  struct TimerEntry {
    Component* owner;
    Ref<Component> ownerRef;
    MethodKey key;
    TimerCall call;
    double due;
    float period;
    long long seq;
    bool cancelled = false;
  };
  struct RoutineEntry {
    Component* owner;
    Ref<Component> ownerRef;
    std::unique_ptr<RoutineState> state;
  };
  struct DelayedDestroy {
    Ref<GameObject> target;
    double due;
  };
  struct PendingLoad {
    int buildIndex;
    AsyncOperationPtr op;
    int framesLeft;
  };

  void RunPendingStarts();
  void DispatchFixedUpdate();
  void DispatchUpdate();
  void DispatchLateUpdate();
  void RunTimers();
  void RunRoutines(bool endOfFrame);
  void ResumeRoutine(RoutineEntry& r);
  void FinishRoutine(RoutineEntry& r);
  void CompactRoutines();
  void MarkDestroy(GameObject* go);
  void FreeObject(GameObject* go);
  void ProcessSceneLoads();
  void ActivateScene(int buildIndex);
  void BeginFrameTime(float unscaledDt);

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<GameObject*> objects_;
  std::vector<std::unique_ptr<GameObject>> owned_;
  std::vector<Component*> components_;
  // FindObjectsOfType's matches per type, valid while componentsVersion_ is unchanged.
  struct TypeMatch {
    Component* component;
    void* cast;  // the component as the type asked for
  };
  struct TypeMatches {
    unsigned long long version = ~0ull;
    std::vector<TypeMatch> matches;
  };
  template <class T>
  static void* CastTo(Component* c) {
    return dynamic_cast<T*>(c);
  }
  const std::vector<TypeMatch>& MatchesOf(std::type_index type, void* (*cast)(Component*)) const;
  mutable std::unordered_map<std::type_index, TypeMatches> typeMatches_;
  unsigned long long componentsVersion_ = 0;
  std::vector<Component*> pendingStarts_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<TimerEntry> timers_;
  std::vector<RoutineEntry> routines_;
  std::vector<GameObject*> batchObjects_;
  std::vector<std::pair<std::string, SceneManager::Builder>> buildOrder_;
  std::vector<std::pair<int, SceneManager::LoadedHandler>> sceneLoaded_;
  std::deque<PendingLoad> pendingLoads_;
  SceneInfo activeScene_;
  int sceneId_ = 0;
  int batchDepth_ = 0;
  int nextRoutineId_ = 1;
  int nextHandlerId_ = 1;
  long long timerSeq_ = 0;
  double accumulator_ = 0.0;
  bool componentsDirty_ = false;
  bool routinesDirty_ = false;
  Engine* previous_ = nullptr;
};

}  // namespace qf
