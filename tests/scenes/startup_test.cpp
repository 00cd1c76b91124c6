// The start-up path: splash → start-up scene gives a fresh player swipe controls on the right,
// saved before the menu opens.
#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/default_controls.h"
#include "scenes/scenes.h"

using namespace qf;

TEST(Startup, FreshStoreGetsDefaultControlsAfterStartupScene) {
  // A fresh in-memory store stands for a new player's empty data folder.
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

// The controls are saved a moment after the start-up scene opens, not in its first frame; they
// must still be saved well before the menu. A fresh in-memory store stands for a new player's
// empty data folder (Save clears its pending changes just as a file store's does).
TEST(Startup, DefaultControlsAreSavedBeforeTheMenu) {
  PlayerPrefs::UseMemoryStore();
  Engine engine;
  game::RegisterScenes();
  SceneManager::LoadScene(0);
  ASSERT_TRUE(engine.RunUntil([] { return SceneManager::GetActiveScene().buildIndex == 1; }, 5.0f));
  engine.RunSeconds(game::DefaultControls::kSaveDelay + 0.05f);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("InputType", 0), 1);
  EXPECT_FALSE(PlayerPrefs::Current().HasUnsavedChanges());
}
