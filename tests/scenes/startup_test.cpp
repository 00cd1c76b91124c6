// The start-up path: splash → start-up scene gives a fresh player swipe controls on the right.
#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/prefs/player_prefs.h"
#include "scenes/scenes.h"

using namespace qf;

TEST(Startup, FreshStoreGetsDefaultControlsAfterStartupScene) {
  PlayerPrefs::UseMemoryStore();
  Engine engine;
  game::RegisterScenes();
  SceneManager::LoadScene(0);
  engine.RunSeconds(0.5f);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("InputType"));
  ASSERT_TRUE(engine.RunUntil([] { return SceneManager::GetActiveScene().buildIndex == 1; }, 5.0f));
  EXPECT_EQ(PlayerPrefs::GetInt("InputType", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("ControlSide", 0), 1);
}
