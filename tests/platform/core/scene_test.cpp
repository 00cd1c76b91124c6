// Scene loading: build order, async progress, kept objects and the loaded event.
#include <gtest/gtest.h>

#include "platform/core/core.h"

using namespace qf;

namespace {
// Counts Start calls in a static, which outlives the engine and the objects, so a test has to
// reset it before relying on it.
struct Marker : Component {
  static inline int started = 0;
  void Start() override { started++; }
};
}  // namespace

TEST(Scenes, AsyncLoadKeepsDontDestroyObjectsAndRaisesLoadedOnce) {
  Engine engine;
  // A scene's place in this list is its build index: LoadScene(0) runs the builder of "first".
  SceneManager::SetBuildOrder({
      {"first", [] { GameObject::Create("first_obj"); }},
      {"second", [] { GameObject::Create("second_obj")->AddComponent<Marker>(); }},
  });
  SceneManager::LoadScene(0);
  engine.RunFrames(1);
  ASSERT_NE(GameObject::Find("first_obj"), nullptr);
  GameObject* keeper = GameObject::Create("keeper");
  DontDestroyOnLoad(keeper);
  // The child is not marked itself. It must survive the load through its parent.
  GameObject* keptChild = GameObject::Create("kept_child", keeper->transform());

  int loaded = 0;
  SceneInfo loadedInfo;
  SceneManager::AddSceneLoaded([&](SceneInfo s, LoadSceneMode) {
    loaded++;
    loadedInfo = s;
    EXPECT_NE(GameObject::Find("second_obj"), nullptr);
    EXPECT_EQ(Marker::started, 0);  // Start comes on the next frame
  });
  // Reset before the load begins, because the loaded callback expects 0 when it finds the new
  // object already built.
  Marker::started = 0;
  auto op = SceneManager::LoadSceneAsync(1);
  std::vector<float> progress;
  engine.RunUntil([&] {
    // The stop condition doubles as a sampler. It records before it returns isDone, so the final
    // value is part of the sorted check too.
    progress.push_back(op->progress);
    return op->isDone;
  }, 2.0f);
  ASSERT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FLOAT_EQ(progress.front(), 0.0f);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(loadedInfo.buildIndex, 1);
  EXPECT_EQ(GameObject::Find("first_obj"), nullptr);
  EXPECT_EQ(GameObject::Find("keeper"), keeper);
  EXPECT_EQ(GameObject::Find("kept_child"), keptChild);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  engine.RunFrames(1);
  EXPECT_EQ(Marker::started, 1);
  engine.RunFrames(5);
  EXPECT_EQ(loaded, 1);
}

TEST(Scenes, ActivationWaitsWhileHeld) {
  Engine engine;
  SceneManager::SetBuildOrder({{"a", [] {}}, {"b", [] { GameObject::Create("b_obj"); }}});
  auto op = SceneManager::LoadSceneAsync(1);
  op->allowSceneActivation = false;
  // Twenty frames are enough to finish the loading part, and the operation then rests at 0.9 until
  // activation is allowed. One more frame completes it.
  engine.RunFrames(20);
  EXPECT_FALSE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  op->allowSceneActivation = true;
  engine.RunFrames(1);
  EXPECT_TRUE(op->isDone);
}

TEST(Scenes, UnknownBuildIndexFailsCleanly) {
  Engine engine;
  SceneManager::SetBuildOrder({{"a", [] {}}});
  // Index 7 is outside a build order of one entry. The operation comes back already done, so code
  // waiting on it does not hang, and the active index stays -1 as no scene was loaded.
  auto op = SceneManager::LoadSceneAsync(7);
  EXPECT_TRUE(op->isDone);
  engine.RunFrames(2);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, -1);
}
