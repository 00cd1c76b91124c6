// The video buttons of the store and of a time-trial level in the real scenes, pressed with a
// finger, with an ad network the test answers by hand: grey and dead while no video is ready,
// the reward once for a video watched to the end, nothing for one closed early or for an
// "earned" event that comes twice.
#include <gtest/gtest.h>

#include <cstdlib>

#include "flow/ui_manager.h"
#include "gameplay/input_control.h"
#include "localization/translation_manager.h"
#include "platform/core/core.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "playerdata/player_keys.h"
#include "rewards/ad_rewarded.h"
#include "scenes/course_scene.h"
#include "scenes/scenes.h"
#include "scenes/startup_scene.h"
#include "scenes/store_scene.h"
#include "tests/support/fake_rewarded_ad.h"

namespace game {
namespace {
using namespace qf;
using qf::testing::FakeRewardedAdNetwork;

class VideoButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PlayerPrefs::UseMemoryStore();
    Screen::SetSize(1280, 720);
    input = engine.AddSystem<InputSystem>();
    engine.AddSystem<UiSystem>();
    engine.AddSystem<PhysicsWorld>();
    net = engine.AddSystem<FakeRewardedAdNetwork>();
    BuildBatch([] { CreateTranslationManager(); });
    RegisterScenes();
  }
  void Open(int scene) {
    SceneManager::LoadScene(scene);
    engine.RunSeconds(2.2f);  // the service asks for its first video 2 s after it starts
  }
  void Tap(GameObject* go) {
    auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
    Vector2 at{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    input->SimulateTouchBegin(finger, at);
    engine.RunFrames(2);
    input->SimulateTouchEnd(finger++);
    engine.RunFrames(2);
  }
  bool Pressable(GameObject* go) {
    auto* cg = go->GetComponent<CanvasGroup>();
    return cg && cg->interactable && cg->alpha > 0.9f;
  }
  Engine engine;
  InputSystem* input = nullptr;
  FakeRewardedAdNetwork* net = nullptr;
  int finger = 1;
};

TEST_F(VideoButtons, StoreFreeCoinsPayOncePerWatchedVideo) {
  PlayerPrefs::SetInt(kCredits, 10);  // coins from earlier levels, so the sums are plain
  Open(kStoreSceneIndex);
  GameObject* button = GameObject::Find("FreeCoins");
  ASSERT_TRUE(button);
  EXPECT_FALSE(Pressable(button)) << "grey while the video loads";
  Tap(button);
  EXPECT_EQ(net->Last()->shown, false) << "a press with no video ready shows nothing";
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 10);

  net->AnswerLoad(true);
  engine.RunFrames(2);
  ASSERT_TRUE(Pressable(button));
  Tap(button);
  auto first = net->Last();
  ASSERT_TRUE(first->shown);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 10) << "nothing before the video ends";
  first->events.earned();
  first->events.earned();  // a network that reports the reward twice
  first->events.closed();
  engine.RunFrames(2);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 60) << "50 coins, once";

  // The next video, closed early, pays nothing.
  net->AnswerLoad(true);
  engine.RunFrames(2);
  Tap(button);
  ASSERT_TRUE(net->Last()->shown);
  net->EndVideo(false);
  engine.RunFrames(2);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 60);
}

TEST_F(VideoButtons, TimeTrialExtraTimeRestartsTheClock) {
  // The tips are not what this is about: marked seen (the tips tests play through them).
  for (const char* k : {kInstructionsShoot, kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsButtonsH, kInstructionsButtonsV})
    PlayerPrefs::SetInt(k, 1);
  PlayerPrefs::SetInt(kFirstControls, 1);
  PlayerPrefs::SetInt(kGameMode, 1);  // a time trial, as chosen on the menu (bought there in its own test)
  Open(kCourseSceneIndex);
  UI_Manager* um = GameObject::FindWithTag("Cam_UI")->GetComponent<UI_Manager>();
  Input_Control* ic = um->IC.get();
  ASSERT_TRUE(engine.RunUntil([&] { return ic->BallR && ic->BallR->IsSleeping(); }, 20.0f));
  GameObject* button = um->ExtraTime.get();
  ASSERT_TRUE(button && button->activeInHierarchy()) << "the +45s button shows in a time trial";

  // Let the clock run, then stop it as the end of a shot does, so the reward has to restart it.
  um->StartTime = true;
  engine.RunSeconds(1.0f);
  um->StartTime = false;
  float left = um->T_Remaining;

  Tap(button);
  EXPECT_FALSE(net->Last()->shown) << "no video ready: nothing";
  net->AnswerLoad(true);
  engine.RunFrames(2);
  Tap(button);
  ASSERT_TRUE(net->Last()->shown);
  net->EndVideo(false);
  engine.RunFrames(2);
  EXPECT_FLOAT_EQ(um->T_Remaining, left) << "closed early: no time";
  EXPECT_FALSE(um->StartTime);

  net->AnswerLoad(true);
  engine.RunFrames(2);
  Tap(button);
  net->EndVideo(true);
  engine.RunFrames(1);
  EXPECT_NEAR(um->T_Remaining, left + 45.0f, 0.1f);
  EXPECT_TRUE(um->StartTime) << "the clock runs again";
  engine.RunSeconds(1.0f);
  EXPECT_NEAR(um->T_Remaining, left + 44.0f, 0.1f) << "and counts down";
}

// A video shown on one level whose reward arrives after the next level has loaded (same kind of
// button there, a new service): the new level gets nothing.
TEST_F(VideoButtons, AGrantForALevelThatIsGoneTouchesNothing) {
  for (const char* k : {kInstructionsShoot, kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsButtonsH, kInstructionsButtonsV})
    PlayerPrefs::SetInt(k, 1);  // not about the tips
  PlayerPrefs::SetInt(kFirstControls, 1);
  Open(kCourseSceneIndex);
  net->AnswerLoad(true);
  engine.RunFrames(2);
  ASSERT_TRUE(Ad_Rewarded::VideoReady());
  Ad_Rewarded::instance->Show_AdMobRewardedVideo_Overall("Shots");
  auto old = net->Last();
  ASSERT_TRUE(old->shown);

  Open(kCourseSceneIndex);  // the level is left for the next one while the video plays
  net->AnswerLoad(true);
  engine.RunFrames(2);
  UI_Manager* um = GameObject::FindWithTag("Cam_UI")->GetComponent<UI_Manager>();
  // The new level's offer is up (as at two shots left), so a stray reward would find its button.
  um->IC->ExtraShotsPrompt->SetActive(true);
  engine.RunFrames(1);
  int shots = um->Shots_Left;
  old->events.earned();
  old->events.closed();
  engine.RunFrames(2);
  EXPECT_EQ(um->Shots_Left, shots) << "the old level's reward does not land on the new one";
  EXPECT_TRUE(Ad_Rewarded::VideoReady()) << "and the new level's video is untouched";
}

TEST_F(VideoButtons, NoExtraTimeButtonInFixedShots) {
  for (const char* k : {kInstructionsShoot, kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsButtonsH, kInstructionsButtonsV})
    PlayerPrefs::SetInt(k, 1);  // not about the tips
  PlayerPrefs::SetInt(kFirstControls, 1);
  Open(kCourseSceneIndex);
  UI_Manager* um = GameObject::FindWithTag("Cam_UI")->GetComponent<UI_Manager>();
  ASSERT_TRUE(um->ExtraTime);
  EXPECT_FALSE(um->ExtraTime->activeInHierarchy());
}

}  // namespace
}  // namespace game
