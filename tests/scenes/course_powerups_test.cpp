// The power-ups on the play screen as a player uses them: the tray from level 4 on, the popup
// opened from it, a jump picked and started by closing the popup, the time-trial clock held while
// the popup is open. With GL it also saves the popup in English and Russian.
#include <gtest/gtest.h>

#include <cstdlib>

#include "flow/ui_manager.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/render.h"
#include "platform/services/system_language.h"
#include "platform/ui/ui.h"
#include "playerdata/player_keys.h"
#include "powerups/powerup_controller.h"
#include "powerups/powerup_jump_inuse.h"
#include "powerups/powerup_selection.h"
#include "scenes/course_scene.h"
#include "scenes/scenes.h"
#include "scenes/startup_scene.h"
#include "services/extra_tracking.h"
#include "services/notification_manager_pp.h"
#include "tests/support/screenshots.h"

namespace game {
namespace {
using namespace qf;

class CoursePowerups : public ::testing::Test {
 protected:
  void TearDown() override {
    Time::SetTimeScale(1.0f);
    SystemLocale::SetOverride("");
  }
  // Opens a level as a player who has finished the earlier levels' tips and chose controls there.
  void Open(int level, int mode = 0, const std::string& lang = "en", bool withRender = false) {
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    render = nullptr;
    PlayerPrefs::UseMemoryStore();
    for (const char* k : {kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsButtonsH, kInstructionsButtonsV, kInstructionsShoot,
                          kPowerUpInstructions, kFirstControls})
      PlayerPrefs::SetInt(k, 1);
    PlayerPrefs::SetInt(kSelectedLevel, level);
    PlayerPrefs::SetInt(kLevelsPlayed, level - 1);
    PlayerPrefs::SetInt(kGameMode, mode);
    Screen::SetSize(1280, 720);
    engine().AddSystem<InputSystem>();
    if (withRender) {
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
      RenderOptions o;
      o.headless = true;
    o.drawOnlyCaptured = true;  // draw only the pictures taken
      std::string error;
      render = RenderSystem::Install(engine(), o, &error);
      if (render && !render->hasGL()) render = nullptr;
    }
    engine().AddSystem<UiSystem>();
    engine().AddSystem<PhysicsWorld>();
    SystemLocale::SetOverride(lang);
    BuildBatch([] { CreateTranslationManager(); });
    RegisterScenes();
    SceneManager::LoadScene(kCourseSceneIndex);
    engine().RunSeconds(3.0f);
    GameObject* camUi = GameObject::FindWithTag("Cam_UI");
    um = camUi ? camUi->GetComponent<UI_Manager>() : nullptr;
    pc = engine().FindObjectOfType<PowerUp_Controller>(true);
  }
  Engine& engine() { return *engine_; }
  void Tap(GameObject* go) {
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->activeInHierarchy()) << go->name();
    auto k = go->GetComponent<RectTransform>()->GetWorldCorners();
    Input::SimulateTouchBegin(0, {(k[0].x + k[2].x) * 0.5f, (k[0].y + k[2].y) * 0.5f});
    engine().RunFrames(1);
    Input::SimulateTouchEnd(0);
    engine().RunFrames(1);
  }
  GameObject* Pick(const char* kind) { return GameObject::Find(std::string("Pick_") + kind); }
  std::unique_ptr<Engine> engine_;
  RenderSystem* render = nullptr;
  UI_Manager* um = nullptr;
  PowerUp_Controller* pc = nullptr;
};

TEST_F(CoursePowerups, TheTrayShowsFromLevelFourOn) {
  for (int level : {3, 4}) {
    Open(level);
    ASSERT_TRUE(um && pc);
    EXPECT_EQ(um->PowerUpsTray->activeInHierarchy(), level > 3) << "level " << level;
  }
}

TEST_F(CoursePowerups, AJumpPickedInThePopupStartsWhenItCloses) {
  Open(4);
  ASSERT_TRUE(um && pc);
  PlayerPrefs::SetInt(kTotalJumps, 1);  // bought in the store (the store's own test)
  Tap(pc->PowerupButton.get());
  ASSERT_TRUE(um->PowerUpPopup->activeSelf());
  EXPECT_TRUE(pc->PopupEnabled);
  engine().RunFrames(1);
  Tap(Pick("Jump"));
  EXPECT_EQ(pc->PowerUp1, PowerUp_Controller::Powerups::Jump);
  Tap(pc->CloseButton.get());
  EXPECT_FALSE(um->PowerUpPopup->activeSelf());
  EXPECT_FALSE(pc->PopupEnabled);
  auto* pji = engine().FindObjectOfType<Powerup_Jump_InUse>();
  EXPECT_TRUE(pji->isActive);
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalJumps, -1), 0);
  EXPECT_EQ(um->ET->TtlJumpsUsed, 1);
  engine().RunSeconds(1.0f);
  EXPECT_GT(pc->PowerupJump->transform()->localScale.x, 0.99f) << "its icon grew into the tray";
  EXPECT_LT(pji->ImOutline->fillAmount, 1.0f);
  EXPECT_GT(pji->ImOutline->fillAmount, 0.9f);
}

// The back key on the popup: it closes like OK, and during the lesson (OK hidden until the laser
// is tapped) it leaves the popup up. Either way the pause menu never opens over it.
TEST_F(CoursePowerups, BackOnThePopupClosesItLikeOkAndNeverPausesOverIt) {
  for (bool lesson : {false, true}) {
    SCOPED_TRACE(lesson ? "during the lesson" : "after the lesson");
    Open(4);
    ASSERT_TRUE(um && pc);
    // Open() marks every lesson seen; a first visit to level 4 has this one still to come.
    if (lesson) PlayerPrefs::SetInt(kPowerUpInstructions, 0);
    Tap(pc->PowerupButton.get());
    ASSERT_TRUE(um->PowerUpPopup->activeSelf());
    EXPECT_EQ(pc->CloseButton->activeSelf(), !lesson);
    Input::SimulateKeyDown(KeyCode::Escape);
    engine().RunFrames(1);
    Input::SimulateKeyUp(KeyCode::Escape);
    engine().RunFrames(2);
    EXPECT_EQ(um->PowerUpPopup->activeSelf(), lesson);
    EXPECT_EQ(pc->PopupEnabled, lesson);
    EXPECT_FALSE(um->Panel_Pause->activeSelf());
  }
}

TEST_F(CoursePowerups, TheOpenPopupHoldsTheTimeTrialClock) {
  Open(4, 1);
  ASSERT_TRUE(um && pc);
  um->StartTime = true;  // as after the player's first touch, which starts the clock
  engine().RunSeconds(0.5f);
  Tap(pc->PowerupButton.get());
  float before = um->T_Remaining;
  engine().RunSeconds(2.0f);
  EXPECT_FLOAT_EQ(um->T_Remaining, before);
  Tap(pc->CloseButton.get());
  engine().RunSeconds(1.0f);
  EXPECT_LT(um->T_Remaining, before - 0.9f);
}

TEST_F(CoursePowerups, PopupInEnglishAndRussian) {
  for (const char* lang : {"en", "ru"}) {
    Open(5, 0, lang, true);
    if (!render) GTEST_SKIP() << "no GL context";
    PlayerPrefs::SetInt(kTotalLasers, 2);  // bought in the store
    PlayerPrefs::SetInt(kTotalJumps, 1);
    PlayerPrefs::SetInt(kCredits, 150);
    qf::testing::SaveScreenshot(engine(), render, std::string("course_tray_") + lang);
    Tap(pc->PowerupButton.get());
    engine().RunFrames(1);
    Tap(Pick("Laser"));
    Tap(Pick("Stop"));
    auto* nm = engine().FindObjectOfType<NotificationManager_PP>();
    ASSERT_TRUE(nm && nm->Tex);
    EXPECT_EQ(nm->Tex->text == powerup_messages::kStopEmpty.english, std::string(lang) == "en") << "the toast speaks " << lang;
    engine().RunSeconds(0.3f);
    qf::testing::SaveScreenshot(engine(), render, std::string("course_powerups_popup_") + lang);
    Tap(pc->CloseButton.get());
    engine().RunSeconds(1.0f);
    qf::testing::SaveScreenshot(engine(), render, std::string("course_tray_running_") + lang);
  }
}

}  // namespace
}  // namespace game
