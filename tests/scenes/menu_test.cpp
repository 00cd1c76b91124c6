// The menu path as a player walks it: from the splash to the main menu, play, the level list and
// a tap on level 1, plus the store round trip and the quit popup. With GL available it also
// saves pictures of the splash, the menu, the level list and the loading screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "flow/exit_popup.h"
#include "flow/level_button_detail.h"
#include "flow/loading_manager.h"
#include "flow/music_system.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/png_writer.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "scenes/scenes.h"
#include "tests/support/screenshots.h"

using namespace qf;
using namespace game;

namespace {

// These tests drive the menu scenes through touches and keys, then check both the objects on
// screen and the values stored in PlayerPrefs. SetUp builds a fresh engine and queues scene 0, and
// ReachMenu runs it up to the menu in scene 2. Tests that need coins, progress or records store
// them before ReachMenu, so the menu is built from them. From there the store is scene 3 and a
// course is scene 4, and Tap and the key helpers advance the frames in which input is handled.
class MenuFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PlayerPrefs::UseMemoryStore();
    Application::ResetQuit();
    Screen::SetSize(1280, 720);
    engine.AddSystem<InputSystem>();
    render = qf::testing::InstallScreenshotRenderer(engine);
    engine.AddSystem<UiSystem>();
    AudioSystem::Install(engine, true);
    RegisterScenes();
    SceneManager::LoadScene(0);
  }
  int Active() const { return SceneManager::GetActiveScene().buildIndex; }
  // All three conditions are needed: the scene can be active before its panel is found, or while
  // the loading screen still covers it. No settling frames are added here, so callers run their
  // own where they need them.
  bool ReachMenu() {
    return engine.RunUntil([&] {
      GameObject* p = GameObject::Find("Panel_Main_Menu");
      return Active() == 2 && p && !GameObject::Find("Loading_Screen");
    }, 12.0f);
  }
  GameObject* Find(const std::string& name) { return GameObject::Find(name); }
  // The midpoint of two opposite corners is the centre: corners at (100, 40) and (300, 80) give
  // (200, 60).
  static Vector2 Center(GameObject* go) {
    auto k = go->GetComponent<RectTransform>()->GetWorldCorners();
    return {(k[0].x + k[2].x) * 0.5f, (k[0].y + k[2].y) * 0.5f};
  }
  // Press and release fall in separate frames. Code that responds a frame later needs another
  // RunFrames in the test.
  void Tap(GameObject* go) {
    ASSERT_NE(go, nullptr);
    Vector2 at = Center(go);
    Input::SimulateTouchBegin(0, at);
    engine.RunFrames(1);
    Input::SimulateTouchEnd(0);
    engine.RunFrames(1);
  }
  void Shot(const std::string& name) { qf::testing::SaveScreenshot(engine, render, name); }
  Engine engine;
  RenderSystem* render = nullptr;
};

TEST_F(MenuFlow, SplashToMenuThenLevelOneButtonLoadsTheCourse) {
  engine.RunSeconds(1.0f);
  Shot("splash");
  ASSERT_TRUE(ReachMenu());
  engine.RunSeconds(0.5f);
  GameObject* loading = Find("Loading_Screen");
  EXPECT_EQ(loading, nullptr) << "found only while active";
  Shot("menu");
  EXPECT_TRUE(Find("Panel_Main_Menu")->activeSelf());
  EXPECT_EQ(Find("Panel_Level_Selection"), nullptr) << "level list hidden at start";

  Tap(Find("Play"));
  // The default of -1 tells a stored 0 apart from a key that was never written.
  EXPECT_EQ(PlayerPrefs::GetInt("GameType", -1), 0);
  ASSERT_NE(Find("Panel_Level_Selection"), nullptr);
  engine.RunSeconds(0.3f);
  Shot("level_list");

  // The locked level is tried before level 1, because the tap on level 1 writes the very key that
  // must still be absent here.
  Tap(Find("Level_2"));
  EXPECT_FALSE(PlayerPrefs::HasKey("Selected_Level")) << "level 2 is locked for a new player";

  Loading_Manager* loader = Loading_Manager::Instance();
  ASSERT_NE(loader, nullptr);
  Tap(Find("Level_1"));
  engine.RunFrames(1);
  EXPECT_EQ(PlayerPrefs::GetInt("Selected_Level", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("GameMode", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("GameType", -1), 0);
  // The loader's state is read right after the tap, while the load is still pending. Scene 4 is
  // the course, and the tip is expected on this path, unlike on the way back from the store.
  EXPECT_EQ(loader->levelToLoad(), 4);
  EXPECT_FLOAT_EQ(loader->loadingDelay(), 0.1f);
  EXPECT_TRUE(loader->isPreLoading());
  EXPECT_TRUE(loader->MakeTipIn);
  engine.RunSeconds(1.5f);
  Shot("loading");
  ASSERT_TRUE(engine.RunUntil([&] { return Active() == 4; }, 5.0f));
}

TEST_F(MenuFlow, StoreRoundTripKeepsMusicAndShowsNoTip) {
  ASSERT_TRUE(ReachMenu());
  Music_System* music = Engine::Current().FindObjectOfType<Music_System>();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->currentlyPlaying, Music_Manager::Scene_Type::Menu);
  // The first menu track is rendered on a worker thread: wait for it in real time (a slow build,
  // such as the sanitized one, reaches the menu first).
  for (int i = 0; i < 20000 && !music->AS->clip; ++i) {
    engine.RunFrames(1);
    usleep(1000);
  }
  // The clip is remembered so that the end of the test can compare it with the one playing after
  // both scene changes.
  AudioClipPtr track = music->AS->clip;
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(music->currentMenuTrack(), 0) << "a late playlist starts at its first track";
  engine.RunFrames(2);
  GameObject* store = Find("Store");
  ASSERT_NE(store, nullptr);
  Tap(store);
  ASSERT_TRUE(engine.RunUntil([&] { return Active() == 3; }, 3.0f));
  engine.RunFrames(2);
  Shot("store");
  EXPECT_EQ(Find("Loading_Screen"), nullptr);
  Tap(Find("Back"));
  engine.RunFrames(2);
  Loading_Manager* loader = Loading_Manager::Instance();
  // The flag is read before waiting for scene 2, while the return trip is under way.
  EXPECT_FALSE(loader->MakeTipIn);
  ASSERT_TRUE(engine.RunUntil([&] { return Active() == 2; }, 3.0f));
  engine.RunFrames(1);
  EXPECT_EQ(Find("Loading_Screen"), nullptr) << "menu reached: loading screen gone";
  // The same clip and track index after the round trip show that the store did not move the
  // playlist on.
  EXPECT_EQ(music->AS->clip, track);
  EXPECT_EQ(music->currentMenuTrack(), 0);
}

// The back key closes the popup on top instead of opening the quit dialog over it.
TEST_F(MenuFlow, BackClosesTheOpenPopupBeforeAskingToQuit) {
  ASSERT_TRUE(ReachMenu());
  // Every call is one complete press, with the key down in one frame and up in the next, so two
  // calls count as two presses.
  auto back = [&] {
    Input::SimulateKeyDown(KeyCode::Escape);
    engine.RunFrames(1);
    Input::SimulateKeyUp(KeyCode::Escape);
    engine.RunFrames(1);
  };
  engine.RunFrames(2);
  Tap(Find("DailyBonusButton")->transform()->Find("Tile")->gameObject());
  ASSERT_NE(Find("DailyRewardPoup"), nullptr);
  back();
  EXPECT_EQ(Find("DailyRewardPoup"), nullptr) << "back closes the daily reward";
  EXPECT_EQ(Find("ExitPopup"), nullptr);
  Tap(Find("TimeTrial"));  // with no coins: "Not enough coins!"
  ASSERT_NE(Find("NotEnoughCoinsPopup"), nullptr);
  back();
  EXPECT_EQ(Find("NotEnoughCoinsPopup"), nullptr) << "back closes the popup";
  EXPECT_EQ(Find("ExitPopup"), nullptr) << "and does not open the quit dialog";
  back();
  ASSERT_NE(Find("ExitPopup"), nullptr) << "with nothing open back asks whether to quit";
  // The quit dialog counts as an open popup too: a second press dismisses it and requests no quit.
  back();
  EXPECT_EQ(Find("ExitPopup"), nullptr);
  EXPECT_FALSE(Application::quitRequested());
}

TEST_F(MenuFlow, EscapeOpensTheQuitPopupAndNoKeepsPlaying) {
  ASSERT_TRUE(ReachMenu());
  Input::SimulateKeyDown(KeyCode::Escape);
  engine.RunFrames(1);
  Input::SimulateKeyUp(KeyCode::Escape);
  engine.RunFrames(1);
  ASSERT_NE(Find("ExitPopup"), nullptr);
  Shot("quit_popup");
  EXPECT_FALSE(Application::quitRequested());
  Tap(Find("ExitPopup")->transform()->Find("Card/No")->gameObject());
  EXPECT_EQ(Find("ExitPopup"), nullptr);
  EXPECT_FALSE(Application::quitRequested());
  // The Exit button opens the same popup as the key, and this time the answer is Yes.
  Tap(Find("Exit"));
  Tap(Find("ExitPopup")->transform()->Find("Card/Yes")->gameObject());
  EXPECT_TRUE(Application::quitRequested());
  // The quit request is static and would outlast this engine, so it is cleared for whatever runs
  // next in the process.
  Application::ResetQuit();
}

TEST_F(MenuFlow, TimeTrialWithoutCoinsOffersNoPurchase) {
  // 300 is below the price of 750, so the refusal must appear, and the coins must be untouched
  // afterwards.
  PlayerPrefs::SetInt("Credits", 300);
  ASSERT_TRUE(ReachMenu());
  engine.RunFrames(2);
  Tap(Find("TimeTrial"));
  ASSERT_NE(Find("NotEnoughCoinsPopup"), nullptr);
  EXPECT_EQ(Find("TimeTrialPopup"), nullptr);
  Shot("not_enough_coins");
  Tap(Find("NotEnoughCoinsPopup")->transform()->Find("Card/Ok")->gameObject());
  EXPECT_EQ(Find("NotEnoughCoinsPopup"), nullptr);
  EXPECT_EQ(PlayerPrefs::GetInt("Credits", 0), 300);
  EXPECT_EQ(PlayerPrefs::GetInt("GameMode", -1), 0);
}

TEST_F(MenuFlow, BoughtTimeTrialShowsTimeRecordsOnTheOpenLevels) {
  PlayerPrefs::SetInt("Credits", 900);
  // Four levels played leave level 5 as the newest open one and level 6 locked, which gives the
  // checks below an open level without a record and a locked one.
  PlayerPrefs::SetInt("Levels_Played", 4);
  PlayerPrefs::SetInt("Best_Shots_1", 2);
  // 75.4 seconds shows as 01 : 15, one minute and fifteen seconds with the fraction dropped; 605
  // is ten minutes and five seconds, 10 : 05.
  PlayerPrefs::SetFloat("Best_Time_1", 75.4f);
  PlayerPrefs::SetFloat("Best_Time_2", 605.0f);
  ASSERT_TRUE(ReachMenu());
  engine.RunFrames(2);
  Tap(Find("TimeTrial"));
  ASSERT_NE(Find("TimeTrialPopup"), nullptr);
  Shot("time_trial_offer");
  Tap(Find("TimeTrialPopup")->transform()->Find("Card/Yes")->gameObject());
  // 900 less the price of 750 leaves 150.
  EXPECT_EQ(PlayerPrefs::GetInt("Credits", 0), 150);
  EXPECT_EQ(PlayerPrefs::GetInt("TimeTrialPurchased", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("GameMode", -1), 1);
  Tap(Find("Play"));
  engine.RunSeconds(0.3f);
  auto best = [&](const char* level) { return Find(level)->transform()->Find("Best")->gameObject()->GetComponent<Text>()->text; };
  EXPECT_EQ(best("Level_1"), "01 : 15");
  EXPECT_EQ(best("Level_2"), "10 : 05");
  // An open level with no stored time shows dashes, while a locked one shows nothing at all.
  EXPECT_EQ(best("Level_5"), "-- : -- : --");
  EXPECT_EQ(best("Level_6"), "") << "locked";
  Shot("level_list_time_trial");
}

TEST_F(MenuFlow, LevelListOpensWithTheNewestOpenLevelInView) {
  PlayerPrefs::SetInt("Levels_Played", 40);
  ASSERT_TRUE(ReachMenu());
  engine.RunFrames(2);
  Tap(Find("Play"));
  engine.RunFrames(2);
  auto view = Find("LevelScroll")->GetComponent<RectTransform>()->GetWorldCorners();
  Vector2 newest = Center(Find("Level_41"));
  // Corners 0 and 1 give the lower and upper edge of the scroll view. Only the button's centre has
  // to lie between them, which is also the point the tap below hits.
  EXPECT_GT(newest.y, view[0].y);
  EXPECT_LT(newest.y, view[1].y);
  Shot("level_list_progress");
  Tap(Find("Level_41"));
  engine.RunFrames(1);
  EXPECT_EQ(PlayerPrefs::GetInt("Selected_Level", 0), 41);
}

}  // namespace
