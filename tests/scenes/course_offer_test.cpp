// The offer of extra shots in the real course scene, answered with fingers in both control
// modes: "No thanks" closes it, the watch button adds 3 shots and closes it, a strike declines
// it, and while it shows it keeps clear of the ball and its buttons clear of its texts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "flow/ui_manager.h"
#include "gameplay/input_control.h"
#include "platform/core/core.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "localization/translation_manager.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/services/desktop_ad_network.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"
#include "playerdata/player_keys.h"
#include "rewards/ad_rewarded.h"
#include "scenes/course_scene.h"
#include "scenes/scenes.h"
#include "scenes/startup_scene.h"
#include "tests/support/screenshots.h"

namespace game {
namespace {
using namespace qf;

Rect ScreenRect(GameObject* go) {
  auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
  return Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
}

struct OfferCase {
  const char* name;
  int inputType;
  int language;  // 0 English, 4 German, 5 Russian
};
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class CourseOffer : public ::testing::TestWithParam<OfferCase> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // This test is about the offer, not the first-time tips: they are marked seen (the tips test
    // and the window test play through them). The memory store keeps the player's data out.
    PlayerPrefs::UseMemoryStore();
    PlayerPrefs::SetInt(kSelectedLevel, 3);
    PlayerPrefs::SetInt(kFirstControls, 1);
    PlayerPrefs::SetInt(kInputType, GetParam().inputType);
    for (const char* k : {kInstructionsShoot, kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsButtonsH, kInstructionsButtonsV})
      PlayerPrefs::SetInt(k, 1);
    Screen::SetSize(1280, 720);
    input = engine.AddSystem<InputSystem>();
    render = qf::testing::InstallScreenshotRenderer(engine);
    engine.AddSystem<UiSystem>();
    engine.AddSystem<PhysicsWorld>();
    AdLoadBehaviour ads;
    ads.loadSeconds = 0.2f;
    ads.videoSeconds = 1.0f;
    engine.AddSystem<DesktopAdNetwork>(engine, ads);
    BuildBatch([] { CreateTranslationManager(); });
    if (auto* tm = engine.FindObjectOfType<Translation_Manager>(true)) tm->OnLanguageManuallyChanged(GetParam().language);
    RegisterScenes();
    SceneManager::LoadScene(kCourseSceneIndex);
    engine.RunFrames(1);
    GameObject* camUi = GameObject::FindWithTag("Cam_UI");
    ASSERT_TRUE(camUi);
    ic = camUi->GetComponent<Input_Control>();
    um = camUi->GetComponent<UI_Manager>();
    ASSERT_TRUE(engine.RunUntil([&] { return ic->BallR && ic->BallR->IsSleeping() && Ad_Rewarded::VideoReady(); }, 20.0f));
  }
  // A gentle strike, then wait for the ball to rest.
  void Strike() {
    ic->LiveSlider()->SetValue(0.12f);
    ic->On_Shoot_Click();
    engine.RunSeconds(0.3f);
    ASSERT_TRUE(engine.RunUntil([&] { return !ic->Do_Check; }, 20.0f));
    engine.RunFrames(2);
  }
  void StrikeUntilOffer() {
    while (um->Shots_Left > 2 && !HasFatalFailure()) Strike();
    ASSERT_EQ(um->Shots_Left, 2);
    ASSERT_TRUE(ic->ExtraShotsPrompt->activeSelf()) << "the offer shows at two shots left";
  }
  void Tap(const char* path) {
    Transform* t = ic->ExtraShotsPrompt->transform()->Find(path);
    ASSERT_TRUE(t) << path;
    Rect r = ScreenRect(t->gameObject());
    input->SimulateTouchBegin(finger, r.center());
    engine.RunFrames(2);
    input->SimulateTouchEnd(finger++);
    engine.RunFrames(2);
  }
  Engine engine;
  RenderSystem* render = nullptr;
  InputSystem* input = nullptr;
  Input_Control* ic = nullptr;
  UI_Manager* um = nullptr;
  int finger = 1;
};

TEST_P(CourseOffer, NoThanksClosesItAndItKeepsClearOfTheBall) {
  ASSERT_NO_FATAL_FAILURE(StrikeUntilOffer());
  GameObject* offer = ic->ExtraShotsPrompt.get();
  Rect box = ScreenRect(offer);
  Camera* cam = Camera::main();
  ASSERT_TRUE(cam);
  Vector3 ball = cam->WorldToScreenPoint(ic->Ball->position());
  EXPECT_FALSE(box.Contains({ball.x, ball.y})) << "the offer covers the ball";
  for (const char* text : {"Title", "Text"})
    for (const char* button : {"Watch", "Close"})
      EXPECT_EQ(ScreenRect(offer->transform()->Find(text)->gameObject()).Intersect(ScreenRect(offer->transform()->Find(button)->gameObject())).width *
                    ScreenRect(offer->transform()->Find(text)->gameObject()).Intersect(ScreenRect(offer->transform()->Find(button)->gameObject())).height,
                0.0f)
          << button << " covers " << text;
  qf::testing::SaveScreenshot(engine, render, std::string("extra_shots_offer_") + GetParam().name);

  Tap("Close");
  EXPECT_FALSE(offer->activeSelf()) << "No thanks closes the offer";
  EXPECT_EQ(um->Shots_Left, 2);
}

TEST_P(CourseOffer, WatchingAddsThreeShotsAndAStrikeDeclines) {
  ASSERT_NO_FATAL_FAILURE(StrikeUntilOffer());
  Tap("Watch");
  EXPECT_EQ(um->Shots_Left, 2) << "nothing before the video has played";
  engine.RunSeconds(1.2f);
  EXPECT_FALSE(ic->ExtraShotsPrompt->activeSelf());
  EXPECT_EQ(um->Shots_Left, 5) << "the video gives 3 more shots";

  // Back at two shots the offer comes again; striking instead of answering puts it away.
  ASSERT_NO_FATAL_FAILURE(StrikeUntilOffer());
  Strike();
  EXPECT_FALSE(ic->ExtraShotsPrompt->activeSelf()) << "the strike declined the offer";
}

// The back key in a course: the offer on top closes first, then a press pauses and the next
// resumes.
TEST_P(CourseOffer, BackClosesTheOfferThenPausesThenResumes) {
  ASSERT_NO_FATAL_FAILURE(StrikeUntilOffer());
  auto back = [&] {
    input->SimulateKey(KeyCode::Escape, true);
    engine.RunFrames(1);
    input->SimulateKey(KeyCode::Escape, false);
    engine.RunFrames(2);
  };
  back();
  EXPECT_FALSE(ic->ExtraShotsPrompt->activeSelf());
  EXPECT_FALSE(um->Panel_Pause->activeSelf()) << "the offer closed first";
  back();
  EXPECT_TRUE(um->Panel_Pause->activeSelf()) << "then back pauses";
  back();
  EXPECT_FALSE(um->Panel_Pause->activeSelf()) << "and resumes";
  EXPECT_EQ(um->ScreenType, UI_Manager::Screen_Type::GamePlay);
}

// The back key while the video plays closes the video early: no shots, no pause, the offer and
// the game's clock as they were.
TEST_P(CourseOffer, BackDuringTheVideoClosesItAndPaysNothing) {
  ASSERT_NO_FATAL_FAILURE(StrikeUntilOffer());
  Tap("Watch");
  engine.RunSeconds(0.4f);
  ASSERT_TRUE(RewardedAdNetwork::Get()->IsShowing());
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the game stands still behind the video";
  qf::testing::SaveScreenshot(engine, render, std::string("rewarded_video_") + GetParam().name);
  input->SimulateKey(KeyCode::Escape, true);
  engine.RunFrames(1);
  input->SimulateKey(KeyCode::Escape, false);
  engine.RunFrames(2);
  EXPECT_FALSE(RewardedAdNetwork::Get()->IsShowing());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(um->Shots_Left, 2);
  EXPECT_TRUE(ic->ExtraShotsPrompt->activeSelf()) << "the offer is still there";
  EXPECT_FALSE(um->Panel_Pause->activeSelf()) << "the back key was the video's";
  engine.RunSeconds(1.5f);
  EXPECT_EQ(um->Shots_Left, 2) << "and nothing arrives later";
}

INSTANTIATE_TEST_SUITE_P(ModesAndLanguages, CourseOffer,
                         ::testing::Values(OfferCase{"ButtonsEnglish", 0, 0}, OfferCase{"SwipeGerman", 1, 4}, OfferCase{"SwipeRussian", 1, 5}),
                         [](const ::testing::TestParamInfo<OfferCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace game
