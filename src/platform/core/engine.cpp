/*
 * Runs the game world: each Frame advances the clock, starts components, takes fixed steps,
 * updates, fires timers, resumes routines and calls the systems, then frees destroyed objects and
 * handles scene loads. Callbacks may add or destroy things at almost any point, so the lists are
 * walked by index up to a size taken beforehand, and removed entries are nulled or flagged first
 * and erased later. Destruction is therefore deferred: Destroy marks and queues, FlushDestroys
 * frees. Batches hold back Awake and OnEnable until a whole group of objects has been built.
 */
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/core/debug.h"
#include "platform/core/time.h"

namespace qf {
namespace {
// Per thread: a tool may run an engine of its own on a worker thread beside the game's.
thread_local Engine* g_current = nullptr;
}

namespace detail {
// These read the engine current on the calling thread, so one must exist there.
double ScaledNow() { return Engine::Current().time.time; }
double RealNow() { return Engine::Current().RealNow(); }
long long FrameNow() { return Engine::Current().time.frameCount; }
}  // namespace detail

// Engines nest: the new one becomes current and remembers the one it displaced, which the
// destructor puts back.
Engine::Engine() : previous_(g_current) { g_current = this; }

Engine::~Engine() {
  // Objects go first, while the systems still exist, since their OnDisable and OnDestroy callbacks
  // may use them.
  DestroyAllObjects();
  for (auto& r : routines_)
    if (r.state->top) r.state->top.destroy();
  routines_.clear();
  systems_.clear();
  if (g_current == this) g_current = previous_;
}

Engine& Engine::Current() {
  assert(g_current && "no engine");
  return *g_current;
}
Engine* Engine::CurrentOrNull() { return g_current; }
void Engine::MakeCurrent() { g_current = this; }

// Without a real clock, real time is the sum of unscaled frame times, so real-time waits also
// advance in simulated frames.
double Engine::RealNow() const { return realClock ? realClock() : time.unscaledTime; }

// ---------------------------------------------------------------- frame loop

void Engine::BeginFrameTime(float udt) {
  // The clamp keeps time from running backwards and limits how many fixed steps a long stall can
  // cause. unscaledTime advances by the clamped value too.
  udt = std::clamp(udt, 0.0f, time.maximumDeltaTime);
  time.unscaledDeltaTime = udt;
  time.deltaTime = udt * time.timeScale;
  time.time += time.deltaTime;
  time.unscaledTime += udt;
  time.frameCount++;
}

void Engine::Frame(float unscaledDt) {
  // The engine makes itself current for the frame so callbacks reach it through Current, then
  // hands back to the previous one at the end.
  Engine* prev = g_current;
  g_current = this;
  BeginFrameTime(unscaledDt);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameBegin();
  RunPendingStarts();

  accumulator_ += time.deltaTime;
  const double fdt = time.fixedDeltaTime;
  // Fixed steps use up the accumulated time and the rest carries over: with a step of 0.02 and a
  // frame of 0.05, two steps run and 0.01 remains. The small tolerance stops rounding from
  // delaying a step by a frame, and the fdt > 0 test prevents an endless loop.
  while (accumulator_ + 1e-7 >= fdt && fdt > 0) {
    accumulator_ -= fdt;
    time.inFixedStep = true;
    time.fixedTime += fdt;
    DispatchFixedUpdate();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStep(static_cast<float>(fdt));
    time.inFixedStep = false;
  }

  // A second pass, so that components which became live during the fixed steps get Start before
  // this frame's Update.
  RunPendingStarts();
  DispatchUpdate();
  RunTimers();
  RunRoutines(false);
  DispatchLateUpdate();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnRender();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnInterface();
  RunRoutines(true);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFramePresent();

  // Due times are in scaled time, so a time scale of 0 holds delayed destroys back. Marking here,
  // before FlushDestroys, frees the object in this same frame.
  for (auto& d : delayedDestroys_)
    if (d.target && d.due <= time.time) {
      MarkDestroy(d.target.get());
      d.target.reset();
    }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });
  FlushDestroys();
  ProcessSceneLoads();
  g_current = prev ? prev : this;
}

void Engine::RunFrames(int n) {
  for (int i = 0; i < n; ++i) Frame(headlessFrameTime);
}

void Engine::RunSeconds(float seconds) {
  // The small subtraction absorbs rounding: with a frame time of 0.02, 0.1 seconds may divide to
  // 5.000001 and must give 5 frames, not 6.
  int n = static_cast<int>(std::ceil(seconds / headlessFrameTime - 1e-4));
  RunFrames(n);
}

// The predicate is tested before the first frame and after each one, so a maxSeconds of 0 tests
// once and runs nothing. The limit counts simulated seconds, not wall time.
bool Engine::RunUntil(const std::function<bool()>& pred, float maxSeconds) {
  float t = 0;
  while (!pred()) {
    if (t >= maxSeconds) return false;
    Frame(headlessFrameTime);
    t += headlessFrameTime;
  }
  return true;
}

void Engine::RunPendingStarts() {
  if (pendingStarts_.empty()) return;
  std::vector<Component*> list;
  // Start may make more components live. Those land in the emptied pendingStarts_ and wait for the
  // next pass.
  list.swap(pendingStarts_);
  for (Component* c : list) {
    if (!c) continue;
    if (c->started_) {
      c->pendingStart_ = false;
      continue;
    }
    if (c->live_) {
      c->started_ = true;
      c->pendingStart_ = false;
      c->Start();
    } else {
      // A component that is not live now stays queued with pendingStart_ still set, so RefreshLive
      // will not queue it twice when it becomes live again.
      pendingStarts_.push_back(c);
    }
  }
}

void Engine::DispatchFixedUpdate() {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->live_ && c->started_) c->FixedUpdate();
  }
}

void Engine::DispatchUpdate() {
  // Components added during the pass lie beyond n and are not visited. Freed ones leave null slots
  // until FlushDestroys compacts the list.
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->live_ && c->started_) c->Update();
  }
}

void Engine::DispatchLateUpdate() {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->live_ && c->started_) c->LateUpdate();
  }
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateObject(const std::string& name, Transform* parent) {
  auto* go = new GameObject(this, name);
  auto t = std::make_unique<Transform>();
  go->transform_ = t.get();
  t->gameObject_ = go;
  t->engine_ = this;
  // Marked as awoken from the start, as a Transform gets no lifecycle callbacks.
  t->awoken_ = true;
  go->components_.push_back(std::move(t));
  go->scene_ = sceneId_;
  objects_.push_back(go);
  if (batchDepth_ > 0) {
    go->inBatch_ = true;
    batchObjects_.push_back(go);
  }
  if (parent) {
    go->transform_->parent_ = parent;
    parent->children_.push_back(go->transform_);
    // A child takes its parent's scene, so objects created under one that survives scene changes
    // survive as well.
    go->scene_ = parent->gameObject()->scene();
    go->activeInHierarchy_ = parent->gameObject()->activeInHierarchy();
  }
  return go;
}

const std::vector<Engine::TypeMatch>& Engine::MatchesOf(std::type_index type, void* (*cast)(Component*)) const {
  TypeMatches& m = typeMatches_[type];
  // The match list of a type is rebuilt only after a component was registered or removed since the
  // last query. The rebuild reuses the same vector, so do not keep the returned reference across
  // such changes.
  if (m.version != componentsVersion_) {
    m.matches.clear();
    for (Component* c : components_)
      if (c)
        if (void* t = cast(c)) m.matches.push_back({c, t});
    m.version = componentsVersion_;
  }
  return m.matches;
}

void Engine::RegisterComponent(Component* c) {
  c->index_ = static_cast<int>(components_.size());
  components_.push_back(c);
  ++componentsVersion_;
  if (batchDepth_ > 0 && !c->gameObject_->inBatch_) {
    c->gameObject_->inBatch_ = true;
    batchObjects_.push_back(c->gameObject_);
  }
}

void Engine::RefreshLive(Component* c) {
  GameObject* go = c->gameObject_;
  if (go->inBatch_ || c->isTransform_) return;
  if (go->activeInHierarchy_ && !c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  // Computed after Awake, because Awake may disable the component or deactivate its object.
  bool shouldLive = c->awoken_ && c->enabled_ && go->activeInHierarchy_;
  if (shouldLive && !c->live_) {
    // The flag changes before the callback, so a nested RefreshLive from inside OnEnable sees the
    // new state and does not call it again.
    c->live_ = true;
    if (!c->started_ && !c->pendingStart_) {
      c->pendingStart_ = true;
      pendingStarts_.push_back(c);
    }
    c->OnEnable();
  } else if (!shouldLive && c->live_) {
    c->live_ = false;
    c->OnDisable();
  }
}

void Engine::RefreshObject(GameObject* go) {
  Transform* p = go->transform_->parent_;
  bool now = go->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
  // An unchanged state ends the walk, since the descendants depend on this object only through
  // this flag.
  if (now == go->activeInHierarchy_) return;
  go->activeInHierarchy_ = now;
  // Deactivation stops routines for good, and reactivating does not resume them. Timers are left
  // alone.
  if (!now) StopRoutinesOfObject(go);
  // Objects in an open batch only get their flag updated here; EndBatch makes the callbacks.
  if (!go->inBatch_)
    for (size_t i = 0; i < go->components_.size(); ++i) RefreshLive(go->components_[i].get());
  // Copied because the callbacks may reparent or add children.
  std::vector<Transform*> kids = go->transform_->children_;
  for (Transform* k : kids) RefreshObject(k->gameObject());
}

GameObject* Engine::Find(const std::string& name) const {
  for (GameObject* go : objects_)
    if (go && go->activeInHierarchy_ && go->name_ == name) return go;
  return nullptr;
}

GameObject* Engine::FindWithTag(const std::string& tag) const {
  for (GameObject* go : objects_)
    if (go && go->activeInHierarchy_ && go->tag_ == tag) return go;
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (GameObject* go : objects_)
    if (go && go->activeInHierarchy_ && go->tag_ == tag) out.push_back(go);
  return out;
}

void Engine::Destroy(GameObject* go, float delay) {
  if (!go) return;
  if (delay > 0.0f) {
    delayedDestroys_.push_back({Ref<GameObject>(go), time.time + delay});
    return;
  }
  MarkDestroy(go);
}

void Engine::MarkDestroy(GameObject* go) {
  if (go->destroying_) return;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroying_ = true;
    for (auto& c : g->components_) c->destroying_ = true;
    for (Transform* k : g->transform_->children_) stack.push_back(k->gameObject());
    // Every marked object is queued, not only the root: a child taken out of the tree before
    // the frame ends is still freed (freeing its old parent first makes its entry a no-op).
    destroyQueue_.push_back(g);
  }
}

void Engine::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  // A Transform cannot be removed alone, so destroying it destroys its whole object.
  if (c->isTransform_) {
    Destroy(c->gameObject_, 0.0f);
    return;
  }
  c->destroying_ = true;
  componentDestroyQueue_.push_back(c);
}

void Engine::FreeObject(GameObject* root) {
  std::vector<GameObject*> all;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    all.push_back(g);
    for (Transform* k : g->transform_->children_) stack.push_back(k->gameObject());
  }
  // All OnDisable calls in the tree come before the first OnDestroy, and nothing is deleted until
  // both passes are over, so callbacks can still reach their relatives. Loops go by index because
  // a callback may add components.
  for (GameObject* g : all)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->live_) {
        c->live_ = false;
        c->OnDisable();
      }
    }
  for (GameObject* g : all)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->awoken_ && !c->isTransform_) c->OnDestroy();
    }
  // Children created during OnDestroy go with their parent.
  all.clear();
  stack.push_back(root);
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    all.push_back(g);
    for (Transform* k : g->transform_->children_) stack.push_back(k->gameObject());
  }
  root->transform_->DetachFromParent();
  for (GameObject* g : all) {
    for (auto& c : g->components_) {
      Component* cp = c.get();
      StopRoutines(cp);
      CancelTimers(cp, MethodKey{}, true);
      // The slot is nulled, not erased, so the index_ of other components and any dispatch loop in
      // progress stay valid.
      if (cp->index_ >= 0) components_[cp->index_] = nullptr;
      if (cp->pendingStart_) std::replace(pendingStarts_.begin(), pendingStarts_.end(), cp, static_cast<Component*>(nullptr));
    }
    auto it = std::find(objects_.begin(), objects_.end(), g);
    if (it != objects_.end()) *it = nullptr;
    std::replace(batchObjects_.begin(), batchObjects_.end(), g, static_cast<GameObject*>(nullptr));
  }
  componentsDirty_ = true;
  ++componentsVersion_;
  for (GameObject* g : all) {
    // Links are cut before deletion so that no object points to a relative that has already been
    // deleted.
    g->transform_->children_.clear();
    g->transform_->parent_ = nullptr;
    delete g;
  }
}

void Engine::FlushDestroys() {
  // Repeats because OnDisable and OnDestroy may queue further destroys, which are then freed in
  // the same flush.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Component*> comps;
    comps.swap(componentDestroyQueue_);
    for (Component* c : comps) {
      GameObject* g = c->gameObject_;
      if (g->destroying_) continue;  // goes with its object
      if (c->live_) {
        c->live_ = false;
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      StopRoutines(c);
      CancelTimers(c, MethodKey{}, true);
      if (c->index_ >= 0) components_[c->index_] = nullptr;
      std::replace(pendingStarts_.begin(), pendingStarts_.end(), c, static_cast<Component*>(nullptr));
      auto& list = g->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
      componentsDirty_ = true;
      ++componentsVersion_;
    }
    std::vector<GameObject*> objs;
    objs.swap(destroyQueue_);
    // References are taken for the whole list before anything is freed. Freeing a parent also
    // deletes its children, whose own entries then read as null and are skipped.
    std::vector<Ref<GameObject>> refs(objs.begin(), objs.end());
    for (auto& r : refs)
      if (GameObject* g = r.get()) FreeObject(g);
  }
  // Compaction waits until all frees are done. It keeps the order, so update order survives, and
  // renumbers index_ to match the new slots.
  if (componentsDirty_) {
    size_t w = 0;
    for (size_t i = 0; i < components_.size(); ++i)
      if (components_[i]) {
        components_[i]->index_ = static_cast<int>(w);
        components_[w++] = components_[i];
      }
    components_.resize(w);
    std::erase(objects_, nullptr);
    std::erase(pendingStarts_, nullptr);
    componentsDirty_ = false;
  }
}

void Engine::DestroyAllObjects() {
  // Marking the roots is enough, as MarkDestroy walks down to their children.
  for (GameObject* go : objects_)
    if (go && !go->transform_->parent_) MarkDestroy(go);
  FlushDestroys();
}

// ---------------------------------------------------------------- batches

void Engine::BeginBatch() { ++batchDepth_; }

void Engine::EndBatch() {
  assert(batchDepth_ > 0);
  // Only closing the outermost batch releases the objects.
  if (--batchDepth_ > 0) return;
  std::vector<GameObject*> list;
  list.swap(batchObjects_);
  std::vector<Ref<GameObject>> refs(list.begin(), list.end());
  // Three passes: every object leaves the batch, then the active flags are recomputed, and only
  // then do callbacks run. An Awake that touches another object of the batch thus finds it already
  // out of the batch.
  for (auto& r : refs)
    if (GameObject* g = r.get()) g->inBatch_ = false;
  for (auto& r : refs) {
    GameObject* g = r.get();
    if (!g) continue;
    // Hierarchy state may have changed while the batch was open.
    Transform* p = g->transform_->parent_;
    g->activeInHierarchy_ = g->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
  }
  for (auto& r : refs) {
    GameObject* g = r.get();
    if (!g) continue;
    // A callback may free this object, so the reference is tested again before each component.
    for (size_t i = 0; i < g->components_.size() && r.get(); ++i) RefreshLive(g->components_[i].get());
  }
}

// ---------------------------------------------------------------- timers

void Engine::AddTimer(Component* owner, MethodKey key, TimerCall call, float delay, float period) {
  // A negative delay counts as 0. A negative period marks a timer that fires once, and seq breaks
  // ties between equal due times in order of creation.
  timers_.push_back({owner, Ref<Component>(owner), key, call, time.time + std::max(0.0f, delay), period, timerSeq_++});
}

std::vector<TimerState> Engine::TimersOf(const Component* owner) const {
  std::vector<TimerState> out;
  for (const TimerEntry& t : timers_)
    if (!t.cancelled && t.owner == owner) out.push_back({t.key, t.call, t.due, t.period, t.seq});
  std::sort(out.begin(), out.end(), [](const TimerState& a, const TimerState& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  return out;
}

void Engine::SetTimers(Component* owner, const std::vector<TimerState>& timers) {
  // Replaces all of the owner's timers. Due times are absolute, so they keep their meaning only if
  // the clock matches the one they were taken from; see SetClock.
  CancelTimers(owner, MethodKey{}, true);
  for (const TimerState& t : timers) {
    if (!t.call) continue;
    timers_.push_back({owner, Ref<Component>(owner), t.key, t.call, t.due, t.period, t.seq});
    // Keeps later timers numbered above the restored ones, so ties still resolve in creation
    // order.
    timerSeq_ = std::max(timerSeq_, t.seq + 1);
  }
}

void Engine::SetClock(const Clock& c) {
  time = c.time;
  // The leftover fixed-step time belongs to the clock: without it the next fixed steps could fall
  // in different frames.
  accumulator_ = c.accumulator;
}

void Engine::CancelTimers(Component* owner, const MethodKey& key, bool all) {
  // Only flags the entries, since RunTimers may be holding indices into this vector; it erases
  // them when it finishes.
  for (auto& t : timers_)
    if (t.owner == owner && (all || t.key == key)) t.cancelled = true;
}

bool Engine::HasTimers(const Component* owner, const MethodKey& key, bool all) const {
  for (auto& t : timers_)
    if (!t.cancelled && t.owner == owner && (all || t.key == key)) return true;
  return false;
}

void Engine::RunTimers() {
  // Timers added by a callback lie beyond n and wait for the next frame, even with a delay of 0.
  const size_t n = timers_.size();
  std::vector<size_t> due;
  for (size_t i = 0; i < n; ++i)
    if (!timers_[i].cancelled && timers_[i].due <= time.time + 1e-7) due.push_back(i);
  std::sort(due.begin(), due.end(), [this](size_t a, size_t b) {
    return timers_[a].due != timers_[b].due ? timers_[a].due < timers_[b].due : timers_[a].seq < timers_[b].seq;
  });
  for (size_t i : due) {
    if (timers_[i].cancelled) continue;
    if (!timers_[i].ownerRef) {
      timers_[i].cancelled = true;
      continue;
    }
    // Copied out because the call may add timers and reallocate the vector.
    Component* owner = timers_[i].owner;
    MethodKey key = timers_[i].key;
    TimerCall call = timers_[i].call;
    if (timers_[i].period < 0.0f) {
      // Retired before the call, so IsInvoking is already false inside the callback and it can
      // invoke itself again.
      timers_[i].cancelled = true;
    } else {
      double p = std::max(1e-6, static_cast<double>(timers_[i].period));
      timers_[i].due += p;
      // Missed repeats are dropped, not caught up. Due at 1.0 with period 0.25, a timer run at 1.1
      // is next due at 1.25, but one run at 1.6 is next due at 1.85.
      if (timers_[i].due <= time.time) timers_[i].due = time.time + p;
    }
    call(owner, key);
  }
  std::erase_if(timers_, [](const TimerEntry& t) { return t.cancelled; });
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
  if (!routine.valid()) return 0;
  if (!owner->gameObject_->activeInHierarchy_) {
    Debug::LogWarning("Coroutine couldn't be started because the game object '" + owner->gameObject_->name() +
                      "' is inactive");
    return 0;
  }
  auto state = std::make_unique<RoutineState>();
  RoutineState* s = state.get();
  auto h = routine.release();
  h.promise().state = s;
  s->top = h;
  s->current = h;
  s->id = nextRoutineId_++;
  routines_.push_back({owner, Ref<Component>(owner), std::move(state)});
  // The routine runs at once up to its first wait, so it may already have finished when the handle
  // is returned.
  ResumeRoutine(routines_.back());
  return s->id;
}

void Engine::ResumeRoutine(RoutineEntry& r) {
  RoutineState* s = r.state.get();
  s->running = true;
  s->wait = WaitKind::None;
  s->condition = nullptr;
  // From here on only s is used: the state has its own allocation and does not move when the
  // vector grows.
  s->current.resume();  // may add routines and invalidate r
  s->running = false;
  if (s->done || s->stopRequested) {
    if (s->top) s->top.destroy();
    s->top = {};
    s->done = true;
    routinesDirty_ = true;
  }
}

void Engine::FinishRoutine(RoutineEntry& r) {
  RoutineState* s = r.state.get();
  if (s->done) return;
  // A coroutine cannot be destroyed while it is executing. When it stops itself, the request is
  // noted and ResumeRoutine destroys it once control comes back.
  if (s->running) {
    s->stopRequested = true;
    return;
  }
  if (s->top) s->top.destroy();
  s->top = {};
  s->done = true;
  routinesDirty_ = true;
}

void Engine::StopRoutine(Component* owner, RoutineHandle id) {
  for (auto& r : routines_)
    if (r.owner == owner && r.state->id == id) FinishRoutine(r);
}

void Engine::StopRoutines(Component* owner) {
  for (auto& r : routines_)
    if (r.owner == owner) FinishRoutine(r);
}

void Engine::StopRoutinesOfObject(GameObject* go) {
  for (auto& r : routines_)
    if (!r.state->done && r.ownerRef && r.owner->gameObject_ == go) FinishRoutine(r);
}

void Engine::RunRoutines(bool endOfFrame) {
  // Runs twice a frame: the late pass resumes only EndOfFrame waits, the early one all the others.
  // Routines started meanwhile lie beyond n and are not resumed again in this pass.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState* s = routines_[i].state.get();
    if (s->done || s->stopRequested || s->running) continue;
    if (!routines_[i].ownerRef) {
      FinishRoutine(routines_[i]);
      continue;
    }
    bool ready = false;
    switch (s->wait) {
      case WaitKind::ScaledTime: ready = !endOfFrame && time.time + 1e-7 >= s->until; break;
      case WaitKind::RealTime: ready = !endOfFrame && RealNow() + 1e-7 >= s->until; break;
      case WaitKind::NextFrame: ready = !endOfFrame && time.frameCount > s->frame; break;
      case WaitKind::EndOfFrame: ready = endOfFrame; break;
      case WaitKind::Condition: ready = !endOfFrame && s->condition && s->condition(); break;
      case WaitKind::None: ready = !endOfFrame; break;
    }
    if (ready) ResumeRoutine(routines_[i]);
  }
  if (routinesDirty_) {
    std::erase_if(routines_, [](const RoutineEntry& r) { return r.state->done && !r.state->running; });
    routinesDirty_ = false;
  }
}

// ---------------------------------------------------------------- scenes

void Engine::SetBuildOrder(std::vector<std::pair<std::string, SceneManager::Builder>> scenes) {
  buildOrder_ = std::move(scenes);
}

AsyncOperationPtr Engine::RequestSceneLoad(int buildIndex, bool async) {
  auto op = std::make_shared<AsyncOperation>();
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not in the build order");
    // A bad index gives an operation that is already done, so a routine awaiting it continues
    // instead of hanging.
    op->isDone = true;
    return op;
  }
  // A load that is not async has no frames to wait and activates at the end of the current frame,
  // provided no other load is ahead of it.
  pendingLoads_.push_back({buildIndex, op, async ? sceneLoadFrames : 0});
  return op;
}

int Engine::AddSceneLoaded(SceneManager::LoadedHandler h) {
  int id = nextHandlerId_++;
  sceneLoaded_.emplace_back(id, std::move(h));
  return id;
}

void Engine::RemoveSceneLoaded(int id) {
  std::erase_if(sceneLoaded_, [id](auto& p) { return p.first == id; });
}

void Engine::ProcessSceneLoads() {
  if (pendingLoads_.empty()) return;
  // Only the front load advances, so one held back by allowSceneActivation also holds those behind
  // it.
  PendingLoad& p = pendingLoads_.front();
  if (p.framesLeft > 0) {
    p.framesLeft--;
    int total = std::max(1, sceneLoadFrames);
    // With sceneLoadFrames 3, progress goes 0.3, 0.6, 0.9 over three frames, and the scene
    // activates on the fourth.
    p.op->progress = 0.9f * static_cast<float>(total - p.framesLeft) / static_cast<float>(total);
    return;
  }
  p.op->progress = 0.9f;
  if (!p.op->allowSceneActivation) return;
  // Copied because p refers to the queue entry that pop_front removes. Popping first also lets the
  // builder or a handler request another load.
  PendingLoad load = p;
  pendingLoads_.pop_front();
  ActivateScene(load.buildIndex);
  load.op->Finish();
}

void Engine::ActivateScene(int buildIndex) {
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSceneUnloading();
  // Only roots are checked; their children go with them whatever scene they carry.
  for (GameObject* go : objects_)
    if (go && !go->transform_->parent_ && go->scene_ != GameObject::kDontDestroyScene) MarkDestroy(go);
  FlushDestroys();
  // Must precede the builder, because CreateObject stamps new objects with this id.
  ++sceneId_;
  activeScene_ = {buildIndex, buildOrder_[buildIndex].first};
  // The batch delays every Awake until the builder has created the whole scene, so objects can
  // find each other whatever their creation order.
  BeginBatch();
  if (buildOrder_[buildIndex].second) buildOrder_[buildIndex].second();
  EndBatch();
  // Copied so that a handler may add or remove handlers while the list is being walked.
  auto handlers = sceneLoaded_;
  for (auto& [id, h] : handlers) h(activeScene_, LoadSceneMode::Single);
}

}  // namespace qf
