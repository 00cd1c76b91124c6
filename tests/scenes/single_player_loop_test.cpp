// The single-player loop as a player goes round it: splash, menu, level 1 from the level list,
// the course bot holes out, the reward is kept, and the next-level button opens level 2. With
// QF_MENU_SCREENSHOTS set it also saves the completion, pause and failure screens.
#include <gtest/gtest.h>

#include "platform/services/desktop_ad_network.h"

#include <cstdlib>
#include <filesystem>

#include "flow/ui_manager.h"
#include "tools/bot/course_bot.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "playerdata/player_keys.h"
#include "scenes/scenes.h"
#include "rewards/ad_rewarded.h"
#include "settings/settings_canvas.h"
#include "tests/support/screenshots.h"

using namespace qf;
using namespace game;

namespace {

// One long test plays through two courses on a single engine, and each stage starts from the state
// the last one left. Besides the menu systems, SetUp adds physics for the ball and a desktop ad
// network with short timings, and marks the early tips as seen so that they do not interrupt play.
// Manager finds the UI_Manager of the course now loaded, whose panels the test taps and whose
// fields it reads. Child and Tap do the touching, and RunUntil waits for whatever takes an unknown
// time.
class SinglePlayerLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PlayerPrefs::UseMemoryStore();
    // A player who has been through the first tips; the first choice of controls is still open.
    for (const char* k : {kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsButtonsH, kInstructionsButtonsV, kInstructionsShoot,
                          kPowerUpInstructions})
      PlayerPrefs::SetInt(k, 1);
    Application::ResetQuit();
    Screen::SetSize(1280, 720);
    engine.AddSystem<InputSystem>();
    render = qf::testing::InstallScreenshotRenderer(engine);
    engine.AddSystem<UiSystem>();
    engine.AddSystem<PhysicsWorld>();
    AudioSystem::Install(engine, true);
    // The network takes these settings when it is added, so they are filled in first. A one-second
    // video keeps the wait for the reward short.
    AdLoadBehaviour ads;
    ads.loadSeconds = 0.2f;
    ads.videoSeconds = 1.0f;
    engine.AddSystem<DesktopAdNetwork>(engine, ads);
    RegisterScenes();
    SceneManager::LoadScene(0);
  }
  // The time scale is static and the pause menu sets it to 0. Restoring it here keeps a test that
  // stops while paused from freezing the next one.
  void TearDown() override { Time::SetTimeScale(1.0f); }
  int Active() const { return SceneManager::GetActiveScene().buildIndex; }
  static Vector2 Center(GameObject* go) {
    auto k = go->GetComponent<RectTransform>()->GetWorldCorners();
    return {(k[0].x + k[2].x) * 0.5f, (k[0].y + k[2].y) * 0.5f};
  }
  void Tap(GameObject* go) {
    ASSERT_NE(go, nullptr);
    // A tap on a hidden button would land on whatever lies there instead, so it is reported by
    // name.
    ASSERT_TRUE(go->activeInHierarchy()) << go->name();
    Input::SimulateTouchBegin(0, Center(go));
    engine.RunFrames(1);
    Input::SimulateTouchEnd(0);
    engine.RunFrames(1);
  }
  // A panel that is unset or already destroyed gives null, which Tap then reports as a failure.
  static GameObject* Child(const Ref<GameObject>& panel, const char* path) {
    Transform* t = panel ? panel->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  // The lookup is repeated on each call because every course load brings a new manager; null means
  // that none is there yet.
  UI_Manager* Manager() {
    GameObject* camUi = GameObject::FindWithTag("Cam_UI");
    return camUi ? camUi->GetComponent<UI_Manager>() : nullptr;
  }
  void Shot(const std::string& name) { qf::testing::SaveScreenshot(engine, render, name); }
  Engine engine;
  RenderSystem* render = nullptr;
};

TEST_F(SinglePlayerLoop, MenuToLevelOneHoledThenNextLevelOpensLevelTwo) {
  ASSERT_TRUE(engine.RunUntil([&] { return Active() == 2 && GameObject::Find("Panel_Main_Menu") && !GameObject::Find("Loading_Screen"); },
                              15.0f));
  engine.RunSeconds(0.3f);
  Tap(GameObject::Find("Play"));
  engine.RunSeconds(0.3f);
  Tap(GameObject::Find("Level_1"));
  ASSERT_TRUE(engine.RunUntil([&] { return Active() == 4 && Manager(); }, 10.0f));
  // The bot is created only once the course and its manager exist, and from here it plays without
  // touches from the test.
  BuildBatch([] {
    auto* bot = GameObject::Create("Course_Bot")->AddComponent<Course_Bot>();
    bot->Print = false;
  });

  UI_Manager* um = Manager();
  ASSERT_TRUE(engine.RunUntil([&] { return um->Panel_Level_Completed && um->Panel_Level_Completed->activeSelf(); }, 120.0f))
      << "the bot holes level 1";
  EXPECT_EQ(um->Selected_Level, 1);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 50);
  EXPECT_EQ(PlayerPrefs::GetInt(kLevelsPlayed, 0), 1);
  EXPECT_GE(PlayerPrefs::GetInt(BestShotsKey(1), 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(kFirstControls, 0), 1) << "the opening made the first choice";
  engine.RunSeconds(0.4f);
  Shot("level_completed");

  // Level 2 loads into scene 4 again, so the scene index cannot tell the new course from the old.
  // This reference turns false when the first manager is destroyed, and a positive Max_Hits shows
  // that the new one has its level data.
  Ref<UI_Manager> first(um);
  Tap(Child(um->Panel_Level_Completed, "Card/NextLevel"));
  EXPECT_EQ(PlayerPrefs::GetInt(kSelectedLevel, 0), 2);
  ASSERT_TRUE(engine.RunUntil([&] {
    UI_Manager* next = Manager();
    return !first && next && next->Selected_Level == 2 && next->LD.Max_Hits > 0;
  }, 15.0f)) << "level 2 loads";
  EXPECT_EQ(Active(), 4);

  // The pause menu stops the game until resumed.
  UI_Manager* second = Manager();
  ASSERT_TRUE(engine.RunUntil([&] { return second->Panel_In_Game_UI->activeSelf(); }, 10.0f)) << "the opening ends";
  engine.RunSeconds(1.5f);
  Shot("level_two");
  Tap(Child(second->Panel_In_Game_UI, "Pause"));
  EXPECT_EQ(second->ScreenType, UI_Manager::Screen_Type::Pause);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Shot("pause_menu");
  // The tap still works at time scale 0 because it advances whole frames, not game seconds.
  Tap(Child(second->Panel_Pause, "Card/Resume"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(second->ScreenType, UI_Manager::Screen_Type::GamePlay);

  // Out of shots.
  second->Shots_Left = 0;
  second->Open_Panel_Level_Failed(1, true);
  engine.RunSeconds(0.5f);
  EXPECT_TRUE(second->Panel_Level_Failed->activeSelf());
  Shot("level_failed");
  // Failing level 2 leaves progress and coins as level 1 left them: one level played and 50 coins.
  EXPECT_EQ(PlayerPrefs::GetInt(kLevelsPlayed, 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 50);

  // The settings open over the failure, and the video continue gives three more shots.
  ASSERT_TRUE(second->Settings);
  Tap(Child(second->Panel_Level_Failed, "Settings"));
  EXPECT_TRUE(second->Settings->isOpen());
  second->Settings->CloseSettings();
  engine.RunFrames(2);
  // The continue button needs a loaded video, so the tap waits until one is ready.
  ASSERT_TRUE(engine.RunUntil([] { return Ad_Rewarded::VideoReady(); }, 5.0f)) << "the scene's video service loads one";
  Tap(Child(second->Panel_Level_Failed, "Card/ButtonContinue_Shots"));
  EXPECT_EQ(second->Shots_Left, 0) << "nothing before the video has played";
  // 1.3 seconds outlasts the one-second video, so the count goes from 0 to 3 and play resumes.
  engine.RunSeconds(1.3f);
  EXPECT_EQ(second->Shots_Left, 3);
  EXPECT_FALSE(second->Panel_Level_Failed->activeSelf());
  EXPECT_TRUE(second->Panel_In_Game_UI->activeSelf());
}

}  // namespace
