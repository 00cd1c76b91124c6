// Lifecycle order, activation, destruction and Ref semantics of the engine core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/core.h"

using namespace qf;

namespace {

// Runs the engine core frame by frame and compares the exact sequence of component callbacks with
// a written list. Probe reports its callbacks through Note to the vector g_log points at, which
// Fixture sets before each test and clears after it. Take returns the log and empties it, so each
// comparison covers only what happened since the previous one. Spawner and SelfDestroyer change
// the scene from inside Update, while the tests make their other changes between frames.
std::vector<std::string>* g_log = nullptr;
void Note(const std::string& s) {
  if (g_log) g_log->push_back(s);
}

class Probe : public Component {
 public:
  // Read anew at each callback. Outside BuildBatch, Awake and OnEnable run inside AddComponent,
  // before the caller can set the id, so they are logged under "p".
  std::string id = "p";
  void Awake() override { Note(id + ".Awake"); }
  void OnEnable() override { Note(id + ".OnEnable"); }
  void Start() override { Note(id + ".Start"); }
  void Update() override { Note(id + ".Update"); }
  void LateUpdate() override { Note(id + ".LateUpdate"); }
  void OnDisable() override { Note(id + ".OnDisable"); }
  void OnDestroy() override { Note(id + ".OnDestroy"); }
};

class Spawner : public Component {
 public:
  Ref<GameObject> spawned;
  void Update() override {
    // The Ref keeps this to one child: later frames find it set and create nothing more.
    if (!spawned) {
      // The batch holds back Awake until the block ends, so the probe already logs as "new".
      BuildBatch([this] {
        GameObject* go = GameObject::Create("child");
        go->AddComponent<Probe>()->id = "new";
        spawned = go;
      });
    }
  }
};

class SelfDestroyer : public Component {
 public:
  // Destroys the object whose own Update is running, which works only because the removal waits
  // for the end of the frame.
  void Update() override { Destroy(gameObject()); }
};

class Fixture : public ::testing::Test {
 protected:
  Engine engine;
  std::vector<std::string> log;
  void SetUp() override { g_log = &log; }
  // Members are destroyed in reverse order, log before engine. A callback during the engine's
  // destruction would write to a dead vector if g_log still pointed to it.
  void TearDown() override { g_log = nullptr; }
  std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using Strs = std::vector<std::string>;

}  // namespace

TEST_F(Fixture, FirstFrameOrder) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Probe>();
  // Both calls happen at once, before any frame has run; Start waits for the first frame and is
  // not repeated in the second.
  EXPECT_EQ(Take(), (Strs{"p.Awake", "p.OnEnable"}));
  engine.RunFrames(2);
  EXPECT_EQ(Take(), (Strs{"p.Start", "p.Update", "p.LateUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(Fixture, BatchDefersAwakeUntilFieldsAreSet) {
  Probe* p = nullptr;
  BuildBatch([&] {
    GameObject* go = GameObject::Create("a");
    p = go->AddComponent<Probe>();
    // Nothing may be logged yet, although the component has already been added.
    EXPECT_TRUE(log.empty());
    p->id = "wired";
  });
  EXPECT_EQ(Take(), (Strs{"wired.Awake", "wired.OnEnable"}));
}

TEST_F(Fixture, DisabledComponentAwakesButDoesNotStart) {
  Probe* p = nullptr;
  BuildBatch([&] {
    p = GameObject::Create("a")->AddComponent<Probe>();
    p->SetEnabled(false);
  });
  engine.RunFrames(1);
  // Awake depends on the object being active, not on the component being enabled; OnEnable and
  // Start need both.
  EXPECT_EQ(Take(), (Strs{"p.Awake"}));
  p->SetEnabled(true);
  // Enabling calls OnEnable immediately, while Start waits for the next frame.
  EXPECT_EQ(Take(), (Strs{"p.OnEnable"}));
  engine.RunFrames(1);
  EXPECT_EQ(Take(), (Strs{"p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(Fixture, InactiveObjectAwakesOnFirstActivation) {
  GameObject* go = nullptr;
  BuildBatch([&] {
    go = GameObject::Create("a");
    go->AddComponent<Probe>();
    go->SetActive(false);
  });
  engine.RunFrames(1);
  // Unlike a disabled component, one on an inactive object does not even get Awake.
  EXPECT_TRUE(Take().empty());
  go->SetActive(true);
  EXPECT_EQ(Take(), (Strs{"p.Awake", "p.OnEnable"}));
  go->SetActive(false);
  EXPECT_EQ(Take(), (Strs{"p.OnDisable"}));
  go->SetActive(true);
  engine.RunFrames(1);
  // Awake is not repeated on the second activation. Start appears only now because no frame ran
  // during the first one.
  EXPECT_EQ(Take(), (Strs{"p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(Fixture, ParentDeactivationReachesChildren) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent->transform());
  child->AddComponent<Probe>();
  Take();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag is untouched; only the state derived from its parents changes, and Find
  // goes by that derived state.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(Take(), (Strs{"p.OnDisable"}));
  EXPECT_EQ(GameObject::Find("child"), nullptr);
}

TEST_F(Fixture, ObjectsCreatedDuringUpdateStartNextFrame) {
  GameObject::Create("s")->AddComponent<Spawner>();
  engine.RunFrames(1);
  // The child wakes within the frame that creates it, but gets no Start, Update or LateUpdate
  // until the next.
  EXPECT_EQ(Take(), (Strs{"new.Awake", "new.OnEnable"}));
  engine.RunFrames(1);
  EXPECT_EQ(Take(), (Strs{"new.Start", "new.Update", "new.LateUpdate"}));
}

TEST_F(Fixture, DestroyIsDeferredToFrameEndAndRefsGoNull) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Probe>();
  GameObject* kid = GameObject::Create("kid", go->transform());
  Ref<GameObject> ref(go);
  Ref<Transform> kidRef(kid->transform());
  engine.RunFrames(1);
  Take();
  Destroy(go);
  EXPECT_TRUE(ref);  // alive until the frame ends
  engine.RunFrames(1);
  // Destroy was called between frames, so the object still gets one complete frame before
  // OnDisable and OnDestroy.
  EXPECT_EQ(Take(), (Strs{"p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
  EXPECT_FALSE(ref);
  // The child was never destroyed by name; it goes with its parent, and a Ref to a component is
  // cleared just like one to an object.
  EXPECT_FALSE(kidRef);
}

// A destroyed tree is freed whole even when a child leaves it before the frame ends (a path
// rebuilt in the same frame does this); the child's components stop and get OnDestroy.
TEST_F(Fixture, ChildUnparentedAfterItsParentsDestroyIsStillFreed) {
  GameObject* go = GameObject::Create("a");
  GameObject* kid = GameObject::Create("kid", go->transform());
  // The third level shows that the detached child takes its own subtree with it.
  GameObject* grandkid = GameObject::Create("grandkid", kid->transform());
  kid->AddComponent<Probe>()->id = "kid";
  Ref<GameObject> kidRef(kid), grandkidRef(grandkid);
  engine.RunFrames(1);
  Take();
  Destroy(go);
  // Moves the child out after Destroy was called but before the frame end carries it out.
  kid->transform()->SetParent(nullptr);
  engine.RunFrames(1);
  EXPECT_FALSE(kidRef);
  EXPECT_FALSE(grandkidRef);
  EXPECT_EQ(Take(), (Strs{"kid.Update", "kid.LateUpdate", "kid.OnDisable", "kid.OnDestroy"}));
  // A further frame shows that the callbacks are not delivered a second time.
  engine.RunFrames(1);
  EXPECT_TRUE(Take().empty());
}

TEST_F(Fixture, DestroyDuringUpdate) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<SelfDestroyer>();
  auto* p = go->AddComponent<Probe>();
  Ref<Probe> ref(p);
  engine.RunFrames(1);
  EXPECT_FALSE(ref);
  // Probe was added after SelfDestroyer, yet it still gets Update and LateUpdate in the frame in
  // which its object is destroyed.
  EXPECT_EQ(Take(), (Strs{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(Fixture, DestroyComponentOnly) {
  GameObject* go = GameObject::Create("a");
  auto* p = go->AddComponent<Probe>();
  Take();
  Destroy(p);
  engine.RunFrames(1);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  // The component had not started when Destroy was called, and it still goes through Start and a
  // full frame before it is removed. The object itself stays usable.
  EXPECT_EQ(Take(), (Strs{"p.Start", "p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(Fixture, FindByNameTagAndType) {
  GameObject* a = GameObject::Create("alpha");
  a->SetTag("Cam_UI");
  a->AddComponent<Probe>();
  EXPECT_EQ(GameObject::Find("alpha"), a);
  EXPECT_EQ(GameObject::FindWithTag("Cam_UI"), a);
  EXPECT_EQ(engine.FindObjectOfType<Probe>()->gameObject(), a);
  a->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Cam_UI"), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<Probe>(), nullptr);
  // Passing true includes components on inactive objects, which the default leaves out.
  EXPECT_NE(engine.FindObjectOfType<Probe>(true), nullptr);
}

// Type lookups are remembered between calls: they must follow components that come and go, in
// creation order, subtypes included, and never hand out one that was freed.
TEST_F(Fixture, FindObjectsOfTypeFollowsComponentsThatComeAndGo) {
  // Asks for inactive ones too. Calling this between changes matters: a remembered result then
  // exists each time a component is added or removed.
  auto ids = [&] {
    std::vector<std::string> out;
    for (Probe* p : engine.FindObjectsOfType<Probe>(true)) out.push_back(p->id);
    return out;
  };
  auto add = [](const std::string& name, const std::string& id) {
    Probe* p = GameObject::Create(name)->AddComponent<Probe>();
    p->id = id;
    return p;
  };
  Probe* a = add("a", "a");
  add("b", "b");
  EXPECT_EQ(ids(), (Strs{"a", "b"}));
  // The count is exactly the two probes, so the objects' transforms are not among the results.
  EXPECT_EQ(engine.FindObjectsOfType<Component>(true).size(), 2u);  // a base type finds them too
  Probe* c = add("c", "c");
  EXPECT_EQ(ids(), (Strs{"a", "b", "c"}));
  Destroy(a);
  EXPECT_EQ(ids(), (Strs{"a", "b", "c"}));  // until the frame ends, as before
  engine.RunFrames(1);
  EXPECT_EQ(ids(), (Strs{"b", "c"}));
  Destroy(c->gameObject());
  engine.RunFrames(1);
  EXPECT_EQ(ids(), (Strs{"b"}));
  EXPECT_EQ(engine.FindObjectOfType<Probe>()->id, "b");
  // Deactivation must affect a remembered lookup as well: the default search now finds nothing,
  // while ids() still lists b.
  engine.FindObjectOfType<Probe>()->gameObject()->SetActive(false);
  EXPECT_EQ(engine.FindObjectOfType<Probe>(), nullptr);
  EXPECT_EQ(engine.FindObjectsOfType<Probe>().size(), 0u);
  EXPECT_EQ(ids(), (Strs{"b"}));
}

TEST_F(Fixture, TemplatesInstantiateWithAwakeAfterWiring) {
  Resources::Register("Thing", [] {
    GameObject* go = GameObject::Create("Thing");
    go->AddComponent<Probe>()->id = "thing";
    return go;
  });
  ASSERT_TRUE(Resources::Load("Thing"));
  EXPECT_FALSE(Resources::Load("Missing"));
  GameObject* go = Instantiate(Resources::Load("Thing"), Vector3(1, 2, 3), Quat::Identity());
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));
  // The factory sets the id after AddComponent and without a batch of its own, yet Awake logs
  // "thing", so it was held back until the factory had finished. The single pair also shows that
  // loading the template woke nothing.
  EXPECT_EQ(Take(), (Strs{"thing.Awake", "thing.OnEnable"}));
  // An unknown name gives an empty template, and instantiating that yields null, so a caller can
  // check just the final result.
  EXPECT_EQ(Instantiate(Resources::Load("Missing")), nullptr);
}
