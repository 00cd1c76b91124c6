// The first-time lessons of a level in the real course scene: the control tips of both modes and
// both aim directions with the strike tip, each shown once and never again once stored, never
// over a result screen; and the power-up lesson with its free laser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/ui_manager.h"
#include "gameplay/input_control.h"
#include "platform/core/core.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "playerdata/player_keys.h"
#include "powerups/powerup_controller.h"
#include "scenes/course_scene.h"
#include "scenes/scenes.h"
#include "tutorial/instruction_manager.h"

namespace game {
namespace {
using namespace qf;

// One course scene, opened directly on the stored level.
struct Course {
  Engine engine;
  InputSystem* input = nullptr;
  UI_Manager* um = nullptr;
  Input_Control* ic = nullptr;
  Instruction_Manager* im = nullptr;
  int finger = 1;

  Course() {
    input = engine.AddSystem<InputSystem>();
    engine.AddSystem<UiSystem>();
    engine.AddSystem<PhysicsWorld>();
    RegisterScenes();
    SceneManager::LoadScene(kCourseSceneIndex);
    engine.RunFrames(1);
    GameObject* camUi = GameObject::FindWithTag("Cam_UI");
    um = camUi->GetComponent<UI_Manager>();
    ic = camUi->GetComponent<Input_Control>();
    im = camUi->GetComponent<Instruction_Manager>();
  }
  // The level has opened: the ball rests on the tee and the opening has asked for its tips.
  bool Opened() {
    return engine.RunUntil([&] { return ic->BallR && ic->BallR->IsSleeping() && (im->isInstructionShowing || ic->LiveSlider()->interactable); },
                           20.0f) &&
           (engine.RunSeconds(0.5f), true);
  }
  void Tap(GameObject* go) {
    auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
    input->SimulateTouchBegin(finger, {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f});
    engine.RunFrames(2);
    input->SimulateTouchEnd(finger++);
    engine.RunFrames(2);
  }
  void StrikeAndRest(float power = 0.12f) {
    ic->LiveSlider()->SetValue(power);
    ic->On_Shoot_Click();
    engine.RunSeconds(0.3f);
    engine.RunUntil([&] { return !ic->Do_Check; }, 20.0f);
    engine.RunFrames(2);
  }
  // The name of the tip on screen, or "" when none shows.
  static std::string ShownTip() {
    for (const char* name : {"Tip_Swipe_H", "Tip_Swipe_V", "Tip_Buttons_H", "Tip_Buttons_V", "Tip_Shoot"})
      if (GameObject::Find(name)) return name;
    return "";
  }
};

struct TipCase {
  const char* name;
  bool swipe;
  int level;
  // Seen on earlier levels (what playing them stores).
  bool horizontalSeen, shootSeen;
  std::vector<std::string> tips;  // the tips in the order they show
  bool gotIt;                     // the first tip's button reads "Got it"
};
void PrintTo(const TipCase& c, std::ostream* os) { *os << c.name; }

class ControlTips : public ::testing::TestWithParam<TipCase> {};

TEST_P(ControlTips, EachDueTipShowsOnceAndNeverAgain) {
  const TipCase& tc = GetParam();
  // A memory store; the flags stand for levels played before (course_tips_test and the window
  // test play level 1 from a fresh install).
  PlayerPrefs::UseMemoryStore();
  PlayerPrefs::SetInt(kSelectedLevel, tc.level);
  PlayerPrefs::SetInt(kFirstControls, 1);
  PlayerPrefs::SetInt(kInputType, tc.swipe ? 1 : 0);
  if (tc.horizontalSeen) PlayerPrefs::SetInt(tc.swipe ? kInstructionsSwipeH : kInstructionsButtonsH, 1);
  if (tc.shootSeen) PlayerPrefs::SetInt(kInstructionsShoot, 1);
  {
    Course c;
    ASSERT_TRUE(c.Opened());
    for (size_t i = 0; i < tc.tips.size(); ++i) {
      SCOPED_TRACE(tc.tips[i]);
      ASSERT_EQ(Course::ShownTip(), tc.tips[i]);
      EXPECT_TRUE(c.im->isInstructionShowing);
      GameObject* tip = GameObject::Find(tc.tips[i]);
      if (tc.tips[i] == "Tip_Shoot") {
        c.StrikeAndRest();
      } else {
        Transform* ok = tip->transform()->Find("OK");
        ASSERT_TRUE(ok);
        if (i == 0) EXPECT_EQ(ok->GetComponentInChildren<Text>()->text == "Got it", tc.gotIt);
        c.Tap(ok->gameObject());
      }
    }
    EXPECT_EQ(Course::ShownTip(), "") << "nothing more to teach";
    EXPECT_FALSE(c.im->isInstructionShowing);
    const char* vertical = tc.swipe ? kInstructionsSwipeV : kInstructionsButtonsV;
    const char* horizontal = tc.swipe ? kInstructionsSwipeH : kInstructionsButtonsH;
    EXPECT_EQ(PlayerPrefs::GetInt(tc.level > 2 ? vertical : horizontal, 0), 1) << "the tip is stored as seen";
    EXPECT_EQ(PlayerPrefs::GetInt(kInstructionsShoot, 0), 1);
    // A strike and a rest ask again: nothing comes back.
    c.StrikeAndRest();
    EXPECT_EQ(Course::ShownTip(), "");
  }
  // The same level played again: no tip at all.
  Course again;
  ASSERT_TRUE(again.Opened());
  EXPECT_EQ(Course::ShownTip(), "");
  EXPECT_FALSE(again.im->isInstructionShowing);
  EXPECT_TRUE(again.ic->LiveSlider()->interactable);
}

INSTANTIATE_TEST_SUITE_P(
    ModesAndDirections, ControlTips,
    ::testing::Values(TipCase{"SwipeLevel3", true, 3, true, false, {"Tip_Swipe_V", "Tip_Shoot"}, false},
                      TipCase{"ButtonsLevel3", false, 3, true, true, {"Tip_Buttons_V"}, false},
                      TipCase{"ButtonsLevel3FirstLevelPlayed", false, 3, false, false, {"Tip_Buttons_V", "Tip_Shoot"}, false},
                      TipCase{"SwipeLevel2AfterButtons", true, 2, false, true, {"Tip_Swipe_H"}, true},
                      TipCase{"ButtonsLevel1", false, 1, false, false, {"Tip_Buttons_H", "Tip_Shoot"}, false}),
    [](const ::testing::TestParamInfo<TipCase>& i) { return std::string(i.param.name); });

// A tip that falls due while the level is over waits: the failure screen shows alone, and the
// tip comes at the first rest after the continue.
TEST(ControlTipsAndResults, NoTipOverTheFailureScreen) {
  // Swipe tips seen on earlier levels; the buttons mode was then chosen in the settings, whose
  // own tests store it the same way.
  PlayerPrefs::UseMemoryStore();
  PlayerPrefs::SetInt(kSelectedLevel, 1);
  PlayerPrefs::SetInt(kFirstControls, 1);
  PlayerPrefs::SetInt(kInputType, 1);
  PlayerPrefs::SetInt(kInstructionsSwipeH, 1);
  PlayerPrefs::SetInt(kInstructionsShoot, 1);
  Course c;
  ASSERT_TRUE(c.Opened());
  ASSERT_EQ(Course::ShownTip(), "");
  PlayerPrefs::SetInt(kInputType, 0);
  c.um->Shots_Left = 1;  // the level's last shot, without playing the others away
  c.StrikeAndRest();
  ASSERT_TRUE(c.um->Panel_Level_Failed->activeInHierarchy() || c.engine.RunUntil([&] { return c.um->Panel_Level_Failed->activeInHierarchy(); }, 5.0f));
  EXPECT_EQ(Course::ShownTip(), "") << "no tip over the failure screen";
  EXPECT_FALSE(c.im->isInstructionShowing);
  c.um->Continue_From_Level_Fail();  // as the continue video pays (its own tests watch it)
  ASSERT_TRUE(c.engine.RunUntil([&] { return c.ic->LiveSlider()->interactable; }, 5.0f));
  int before = c.um->ShotsRequired;
  c.StrikeAndRest();
  ASSERT_EQ(c.um->ShotsRequired, before + 1);
  EXPECT_EQ(Course::ShownTip(), "Tip_Buttons_H") << "the tip due comes at the next rest in play";
}

// In a time trial the clock stands still while a tip shows, and after it runs again only if it
// had started before.
TEST(ControlTipsAndClock, TheClockHoldsWhileATipShows) {
  // A time trial (bought on the menu in its own test) at level 1, from its first tip.
  PlayerPrefs::UseMemoryStore();
  PlayerPrefs::SetInt(kSelectedLevel, 1);
  PlayerPrefs::SetInt(kGameMode, 1);
  PlayerPrefs::SetInt(kFirstControls, 1);
  PlayerPrefs::SetInt(kInputType, 1);
  Course c;
  ASSERT_TRUE(c.Opened());
  ASSERT_EQ(Course::ShownTip(), "Tip_Swipe_H");
  float full = c.um->T_Remaining;
  c.engine.RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(c.um->T_Remaining, full) << "no clock under the first tip";
  c.Tap(GameObject::Find("Tip_Swipe_H")->transform()->Find("OK")->gameObject());
  ASSERT_EQ(Course::ShownTip(), "Tip_Shoot");
  c.engine.RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(c.um->T_Remaining, full) << "nor under the strike tip";
  c.StrikeAndRest();
  ASSERT_EQ(Course::ShownTip(), "");

  // The buttons mode chosen in the settings; the next strike runs the clock, and at the rest the
  // new mode's tip holds it.
  PlayerPrefs::SetInt(kInputType, 0);
  c.ic->LiveSlider()->SetValue(0.1f);
  c.ic->On_Shoot_Click();
  c.engine.RunFrames(2);
  EXPECT_TRUE(c.um->StartTime) << "a strike in play runs the clock";
  c.engine.RunSeconds(0.3f);
  c.engine.RunUntil([&] { return !c.ic->Do_Check; }, 20.0f);
  c.engine.RunFrames(2);
  ASSERT_EQ(Course::ShownTip(), "Tip_Buttons_H");
  EXPECT_FALSE(c.um->StartTime);
  float held = c.um->T_Remaining;
  c.engine.RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(c.um->T_Remaining, held);
  c.Tap(GameObject::Find("Tip_Buttons_H")->transform()->Find("OK")->gameObject());
  EXPECT_EQ(Course::ShownTip(), "");
  c.engine.RunSeconds(1.0f);
  EXPECT_NEAR(c.um->T_Remaining, held - 1.0f, 0.1f) << "the clock that had started runs on";
}

// The power-up lesson, on the first opening of the popup from level 4 on.
struct LessonCase {
  const char* name;
  int lasersBefore;
  int lasersDuringLesson;
};
void PrintTo(const LessonCase& c, std::ostream* os) { *os << c.name; }
class PowerUpLesson : public ::testing::TestWithParam<LessonCase> {};

TEST_P(PowerUpLesson, ShownOnceWithItsLaserGivenOnlyToAnEmptyStock) {
  const LessonCase& lc = GetParam();
  // Level 4 opened directly, its control tips seen on the levels before; a laser in stock stands
  // for one bought in the store. The store_economy flow and the store scenario reach this lesson
  // from a fresh install through levels 1 to 4.
  PlayerPrefs::UseMemoryStore();
  PlayerPrefs::SetInt(kSelectedLevel, 4);
  PlayerPrefs::SetInt(kFirstControls, 1);
  PlayerPrefs::SetInt(kInputType, 1);
  for (const char* k : {kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsShoot}) PlayerPrefs::SetInt(k, 1);
  if (lc.lasersBefore) PlayerPrefs::SetInt(kTotalLasers, lc.lasersBefore);
  {
    Course c;
    ASSERT_TRUE(c.Opened());
    auto* pc = c.engine.FindObjectOfType<PowerUp_Controller>(true);
    ASSERT_TRUE(pc && pc->PowerupButton->activeInHierarchy());
    c.Tap(pc->PowerupButton.get());
    EXPECT_EQ(PlayerPrefs::GetInt(kTotalLasers, 0), lc.lasersDuringLesson);
    EXPECT_FALSE(pc->CloseButton->activeInHierarchy()) << "no way out before the laser is chosen";
    EXPECT_TRUE(GameObject::Find("Tip2"));
    // Only the laser: the jump does not answer, and nothing can be bought.
    PlayerPrefs::SetInt(kTotalJumps, 1);  // a jump in stock, to show it is held back
    PlayerPrefs::SetInt(kCredits, 500);   // coins enough, to show the buy buttons are held back
    c.engine.RunFrames(2);
    c.Tap(GameObject::Find("Pick_Jump"));
    EXPECT_FALSE(pc->InSlot(PowerUp_Controller::Powerups::Jump));
    c.Tap(GameObject::Find("Buy_Laser"));
    EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 500) << "no purchase during the lesson";
    // A rest of the ball while the popup is open does not end the lesson early.
    c.ic->CheckForInsrutionsAfterPause();
    EXPECT_FALSE(pc->CloseButton->activeInHierarchy());

    c.Tap(GameObject::Find("Pick_Laser"));
    ASSERT_TRUE(pc->CloseButton->activeInHierarchy());
    EXPECT_TRUE(GameObject::Find("Tip3"));
    c.Tap(GameObject::Find("Pick_Laser"));
    EXPECT_TRUE(pc->InSlot(PowerUp_Controller::Powerups::Laser)) << "the chosen laser cannot be put back during the lesson";
    c.Tap(pc->CloseButton.get());
    EXPECT_EQ(PlayerPrefs::GetInt(kPowerUpInstructions, 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(kTotalLasers, -1), lc.lasersDuringLesson - 1) << "the laser chosen is running";

    // Opened again: the ordinary popup, everything answers.
    c.Tap(pc->PowerupButton.get());
    EXPECT_TRUE(pc->CloseButton->activeInHierarchy());
    EXPECT_TRUE(GameObject::Find("Tip1"));
    c.Tap(GameObject::Find("Pick_Jump"));
    EXPECT_TRUE(pc->InSlot(PowerUp_Controller::Powerups::Jump));
    c.Tap(GameObject::Find("Buy_Laser"));
    EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 400);
    EXPECT_EQ(PlayerPrefs::GetInt(kTotalLasers, -1), lc.lasersDuringLesson);
    c.Tap(pc->CloseButton.get());
  }
  // The next level: no lesson and no gift, even with the stock empty.
  PlayerPrefs::SetInt(kTotalLasers, 0);  // the bought laser used up on the level before
  PlayerPrefs::SetInt(kSelectedLevel, 5);
  PlayerPrefs::SetInt(kInstructionsSwipeV, 1);
  Course next;
  ASSERT_TRUE(next.Opened());
  auto* pc = next.engine.FindObjectOfType<PowerUp_Controller>(true);
  next.Tap(pc->PowerupButton.get());
  EXPECT_TRUE(pc->CloseButton->activeInHierarchy());
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalLasers, -1), 0) << "the lesson's laser is given once";
}

INSTANTIATE_TEST_SUITE_P(Stock, PowerUpLesson,
                         ::testing::Values(LessonCase{"EmptyStockGetsOneLaser", 0, 1}, LessonCase{"OwnLasersGetNone", 2, 2}),
                         [](const ::testing::TestParamInfo<LessonCase>& i) { return std::string(i.param.name); });

// Below level 4 and in a match the popup opens without a lesson and gives nothing.
TEST(PowerUpLessonRules, NoLessonBelowLevelFourOrInAMatch) {
  struct Case {
    int level, gameType;
  };
  for (Case k : {Case{3, 0}, Case{6, 1}}) {
    SCOPED_TRACE(k.level);
    PlayerPrefs::UseMemoryStore();
    PlayerPrefs::SetInt(kSelectedLevel, k.level);
    PlayerPrefs::SetInt(kGameType, k.gameType);
    Engine engine;
    auto* im = GameObject::Create("Cam_UI")->AddComponent<Instruction_Manager>();
    im->CheckForPowerUpInstructions();
    EXPECT_EQ(PlayerPrefs::GetInt(kTotalLasers, 0), 0);
    im->OnPowerUpInstructionShown();
    EXPECT_EQ(PlayerPrefs::GetInt(kPowerUpInstructions, 0), k.gameType == 0 ? 1 : 0) << "a match stores nothing";
  }
}

}  // namespace
}  // namespace game
