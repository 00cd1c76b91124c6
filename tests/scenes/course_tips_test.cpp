// The first-time tips of level 1 played with fingers, in both control modes and on both sides:
// while a tip shows only the control it teaches (and its continue button) takes touches, the
// pause button is blocked; the continue button leads to the strike tip and the first strike
// ends the tips and gives the screen back.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/ui_manager.h"
#include "gameplay/input_control.h"
#include "platform/core/core.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"
#include "playerdata/player_keys.h"
#include "scenes/course_scene.h"
#include "scenes/scenes.h"
#include "tutorial/instruction_manager.h"

namespace game {
namespace {
using namespace qf;

Vector2 Centre(GameObject* go) {
  auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
  return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

struct TipCase {
  const char* name;
  bool swipe;
  int side;  // 0 left, 1 right
  bool fresh;  // no control choice stored: the level opening picks swipe on the right
};

void PrintTo(const TipCase& c, std::ostream* os) { *os << c.name; }

class CourseTips : public ::testing::TestWithParam<TipCase> {};

TEST_P(CourseTips, EveryTipIsPassableWithFingers) {
  const TipCase& tc = GetParam();
  // A memory store keeps the player's own data out of the test; the stored choices below are
  // those the settings screen writes. The window test plays the same path on a real data folder.
  PlayerPrefs::UseMemoryStore();
  PlayerPrefs::SetInt(kSelectedLevel, 1);
  if (!tc.fresh) {
    PlayerPrefs::SetInt(kFirstControls, 1);
    PlayerPrefs::SetInt(kInputType, tc.swipe ? 1 : 0);
    PlayerPrefs::SetInt(kControlSide, tc.side);
  }
  Engine engine;
  auto* input = engine.AddSystem<InputSystem>();
  engine.AddSystem<UiSystem>();
  engine.AddSystem<PhysicsWorld>();
  RegisterScenes();
  SceneManager::LoadScene(kCourseSceneIndex);
  engine.RunFrames(1);

  GameObject* camUi = GameObject::FindWithTag("Cam_UI");
  ASSERT_TRUE(camUi);
  auto* ic = camUi->GetComponent<Input_Control>();
  auto* um = camUi->GetComponent<UI_Manager>();
  auto* im = camUi->GetComponent<Instruction_Manager>();
  ASSERT_TRUE(ic && um && im);
  ASSERT_TRUE(engine.RunUntil([&] { return im->isInstructionShowing; }, 20.0f)) << "the first tip comes after the opening";
  engine.RunFrames(2);
  int finger = 1;
  auto tap = [&](Vector2 p) {
    input->SimulateTouchBegin(finger, p);
    engine.RunFrames(2);
    input->SimulateTouchEnd(finger++);
    engine.RunFrames(2);
  };

  EXPECT_EQ(GameObject::Find("Strike_Hint"), nullptr) << "the strike hint steps aside for the tips";

  // The pause button is blocked while a tip shows.
  GameObject* pause = GameObject::Find("Pause");
  ASSERT_TRUE(pause);
  tap(Centre(pause));
  EXPECT_FALSE(um->Panel_Pause->activeSelf()) << "the pause button is blocked during a tip";

  // The control being taught works.
  Transform* pivot = ic->Ball_Follower.get();
  ASSERT_TRUE(pivot);
  float yaw = pivot->eulerAngles().y;
  GameObject* tip = GameObject::Find(tc.swipe ? "Tip_Swipe_H" : "Tip_Buttons_H");
  ASSERT_TRUE(tip && tip->activeInHierarchy());
  if (tc.swipe) {
    Vector2 from{Screen::width() * 0.3f, Screen::height() * 0.75f};
    input->SimulateTouchBegin(finger, from);
    engine.RunFrames(2);
    for (int i = 1; i <= 20; ++i) {
      input->SimulateTouchMove(finger, from + Vector2(Screen::width() * 0.02f * i, 0.0f));
      engine.RunFrames(1);
    }
    input->SimulateTouchEnd(finger++);
    engine.RunFrames(2);
  } else {
    GameObject* right = GameObject::Find("Turn_Right");
    ASSERT_TRUE(right);
    input->SimulateTouchBegin(finger, Centre(right));
    engine.RunFrames(20);
    input->SimulateTouchEnd(finger++);
    engine.RunFrames(2);
  }
  EXPECT_GT(std::fabs(Mathf::DeltaAngle(yaw, pivot->eulerAngles().y)), 1.0f) << "the taught control turns the view";
  EXPECT_TRUE(tip->activeInHierarchy()) << "turning does not skip the tip";

  // Its continue button leads to the strike tip.
  Transform* ok = tip->transform()->Find("OK");
  ASSERT_TRUE(ok);
  tap(Centre(ok->gameObject()));
  EXPECT_FALSE(tip->activeInHierarchy()) << "the continue button closes the tip";
  EXPECT_EQ(PlayerPrefs::GetInt(tc.swipe ? kInstructionsSwipeH : kInstructionsButtonsH, 0), 1);
  GameObject* shootTip = GameObject::Find("Tip_Shoot");
  ASSERT_TRUE(shootTip && shootTip->activeInHierarchy()) << "the strike tip follows";
  EXPECT_TRUE(im->isInstructionShowing);

  // The live slider, on the chosen side, strikes and ends the tips.
  Slider* live = ic->LiveSlider();
  ASSERT_TRUE(live);
  EXPECT_EQ(live, tc.side == 1 || tc.fresh ? ic->SliderRight.get() : ic->SliderLeft.get());
  auto c = live->GetComponent<RectTransform>()->GetWorldCorners();
  Vector2 bottom{(c[0].x + c[3].x) * 0.5f, c[0].y + 4.0f};
  Vector2 up{bottom.x, c[0].y + (c[1].y - c[0].y) * 0.3f};
  input->SimulateTouchBegin(finger, bottom);
  engine.RunFrames(2);
  for (int i = 1; i <= 10; ++i) {
    input->SimulateTouchMove(finger, bottom + (up - bottom) * (i / 10.0f));
    engine.RunFrames(1);
  }
  input->SimulateTouchEnd(finger++);
  engine.RunFrames(3);
  EXPECT_EQ(um->ShotsRequired, 1) << "letting go of the slider strikes";
  EXPECT_FALSE(im->isInstructionShowing);
  EXPECT_FALSE(shootTip->activeInHierarchy());
  EXPECT_EQ(PlayerPrefs::GetInt(kInstructionsShoot, 0), 1);

  // Normal play: the pause button works again.
  ASSERT_TRUE(engine.RunUntil([&] { return !ic->Do_Check; }, 15.0f));
  tap(Centre(pause));
  EXPECT_TRUE(um->Panel_Pause->activeSelf()) << "the pause button works once the tips are done";
}

INSTANTIATE_TEST_SUITE_P(ModesAndSides, CourseTips,
                         ::testing::Values(TipCase{"FreshSwipeRight", true, 1, true}, TipCase{"SwipeLeft", true, 0, false},
                                           TipCase{"ButtonsLeft", false, 0, false}, TipCase{"ButtonsRight", false, 1, false}),
                         [](const ::testing::TestParamInfo<TipCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace game

namespace game {
namespace {

// The strike hint of the first levels: shown until the level's first strike while fewer than
// three levels have had it, then never again.
TEST(StrikeHint, ShowsUntilTheFirstStrikeOfThePlayersFirstLevels) {
  struct Case {
    int levelsBefore;
    bool shown;
  };
  for (Case c : {Case{0, true}, Case{2, true}, Case{3, false}}) {
    SCOPED_TRACE(c.levelsBefore);
    // About the hint, not the tips: the tips are marked seen; the count stands for earlier levels.
    PlayerPrefs::UseMemoryStore();
    PlayerPrefs::SetInt(kSelectedLevel, 2);
    PlayerPrefs::SetInt(kFirstControls, 1);
    PlayerPrefs::SetInt(kInputType, 1);
    PlayerPrefs::SetInt(kInstructionsSwipeH, 1);
    PlayerPrefs::SetInt(kInstructionsShoot, 1);
    PlayerPrefs::SetInt(kStrikeHintLevels, c.levelsBefore);
    Engine engine;
    engine.AddSystem<InputSystem>();
    engine.AddSystem<UiSystem>();
    engine.AddSystem<PhysicsWorld>();
    RegisterScenes();
    SceneManager::LoadScene(kCourseSceneIndex);
    engine.RunFrames(1);
    auto* ic = GameObject::FindWithTag("Cam_UI")->GetComponent<Input_Control>();
    ASSERT_TRUE(engine.RunUntil([&] { return ic->BallR && ic->LiveSlider() && ic->LiveSlider()->interactable; }, 20.0f));
    engine.RunSeconds(1.0f);
    EXPECT_EQ(GameObject::Find("Strike_Hint") != nullptr, c.shown);
    ic->LiveSlider()->SetValue(0.3f);
    ic->On_Shoot_Click();
    engine.RunFrames(3);
    EXPECT_EQ(GameObject::Find("Strike_Hint"), nullptr) << "gone at the strike";
    EXPECT_EQ(PlayerPrefs::GetInt(kStrikeHintLevels, 0), c.shown ? c.levelsBefore + 1 : c.levelsBefore);
  }
}

}  // namespace
}  // namespace game
