// The course's result screens as drawn: the coin beside the level reward never covers a digit in
// any language, a hole in one is celebrated before the panel, the new-record badge is in plain
// view, and a ball off the course says so before it comes back. With QF_MENU_SCREENSHOTS set the
// screens are also saved in English, German and Russian.
#include <gtest/gtest.h>

#include <cstdlib>

#include "flow/play_feedback.h"
#include "flow/ui_manager.h"
#include "gameplay/ball_container.h"
#include "gameplay/ball_fall_control.h"
#include "gameplay/input_control.h"
#include "localization/translation_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "playerdata/player_keys.h"
#include "scenes/course_scene.h"
#include "scenes/scenes.h"
#include "scenes/startup_scene.h"
#include "tests/support/screenshots.h"

using namespace qf;
using namespace game;

namespace {

constexpr int kEnglish = 0, kGerman = 4, kRussian = 5;
const char* const kCodes[] = {"en", "nl", "es", "fr", "de", "ru", "it", "pt"};

class CourseScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PlayerPrefs::UseMemoryStore();
    // These tests look at the result screens, not at the first tips: the tips are marked seen.
    for (const char* k : {kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsButtonsH, kInstructionsButtonsV, kInstructionsShoot,
                          kPowerUpInstructions, kFirstControls})
      PlayerPrefs::SetInt(k, 1);
    PlayerPrefs::SetInt(kSelectedLevel, 1);
    Screen::SetSize(1280, 720);
    engine.AddSystem<InputSystem>();
    render = qf::testing::InstallScreenshotRenderer(engine);
    engine.AddSystem<UiSystem>();
    engine.AddSystem<PhysicsWorld>();
    AudioSystem::Install(engine, true);
    BuildBatch([] { CreateTranslationManager(); });
    tm = engine.FindObjectOfType<Translation_Manager>(true);
    RegisterScenes();
  }
  void TearDown() override { Time::SetTimeScale(1.0f); }

  // Level 1 in the given language, ready to play.
  UI_Manager* Open(int language) {
    tm->OnLanguageManuallyChanged(language);
    SceneManager::LoadScene(kCourseSceneIndex);
    engine.RunFrames(2);  // the previous course has gone
    UI_Manager* um = nullptr;
    engine.RunUntil([&] {
      GameObject* camUi = GameObject::FindWithTag("Cam_UI");
      um = camUi ? camUi->GetComponent<UI_Manager>() : nullptr;
      return um && um->Panel_In_Game_UI && um->Panel_In_Game_UI->activeSelf();
    }, 15.0f);
    engine.RunSeconds(1.2f);  // the opening fade is over and the shot controller has the first rest
    return um;
  }
  static Rect ScreenRect(GameObject* go) {
    auto k = go->GetComponent<RectTransform>()->GetWorldCorners();
    return {k[0].x, k[0].y, k[2].x - k[0].x, k[2].y - k[0].y};
  }
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }
  // The part of a one-line text's box that its letters cover (screen pixels; the canvas is 1:1).
  static Rect Ink(Text* t) {
    Rect box = ScreenRect(t->gameObject());
    float w = t->preferredWidth(), h = t->preferredHeight();
    return {box.x + (box.width - w) * 0.5f, box.y + (box.height - h) * 0.5f, w, h};
  }
  void Shot(const std::string& name) { qf::testing::SaveScreenshot(engine, render, name); }

  Engine engine;
  RenderSystem* render = nullptr;
  Translation_Manager* tm = nullptr;
};

TEST_F(CourseScreens, CoinBesideTheRewardCoversNoLetterInAnyLanguage) {
  UI_Manager* um = Open(kEnglish);
  ASSERT_NE(um, nullptr);
  GameObject* panel = um->Panel_Level_Completed.get();
  panel->SetActive(true);
  GameObject* coin = panel->transform()->Find("Card/Reward/Coin")->gameObject();
  Text* credits = um->T_Level_Credits.get();
  ASSERT_TRUE(coin && credits);
  Rect reward = ScreenRect(panel->transform()->Find("Card/Reward")->gameObject());
  // The rewards a player meets: first and repeat completions, and doubled by the video.
  for (int k = 0; k < 8; ++k) {
    tm->OnLanguageManuallyChanged(k);
    std::string word = tm->TranslatedText[115];
    for (int amount : {25, 50, 75, 100, 150}) {
      credits->text = std::to_string(amount) + " " + word;
      Rect ink = Ink(credits);
      EXPECT_FALSE(Overlap(ink, ScreenRect(coin))) << kCodes[k] << ": the coin covers \"" << credits->text << "\"";
      EXPECT_GE(ink.x, reward.x) << kCodes[k] << ": \"" << credits->text << "\" leaves the reward pill";
      EXPECT_LE(ink.x + ink.width, reward.x + reward.width) << kCodes[k] << ": \"" << credits->text << "\" leaves the reward pill";
    }
  }
}

}  // namespace

namespace {

TEST_F(CourseScreens, HoleInOneIsCelebratedThenThePanelShowsTheRecordBadge) {
  for (int language : {kEnglish, kGerman, kRussian}) {
    SCOPED_TRACE(kCodes[language]);
    PlayerPrefs::DeleteKey(BestShotsKey(1));  // each language's round is a first completion
    PlayerPrefs::DeleteKey(kLevelsPlayed);
    UI_Manager* um = Open(language);
    ASSERT_NE(um, nullptr);
    // What the shot controller and the cup leave behind when the first strike drops.
    um->ShotsRequired = 1;
    um->IC->IsCompleted = true;
    um->Open_Panel_Level_Completed(0, true);
    engine.RunSeconds(0.5f);
    Play_Feedback* fb = Play_Feedback::Find();
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->shownText(), tm->TranslatedText[193]);
    EXPECT_GT(fb->Confetti->aliveCount(), 0) << "confetti over the cup";
    EXPECT_TRUE(fb->Sound_HoleInOne->isPlaying()) << "the fanfare";
    EXPECT_NE(GameObject::Find("BestRecord"), nullptr) << "the gold rings";
    Shot(std::string("hole_in_one_") + kCodes[language]);

    engine.RunSeconds(2.3f);
    ASSERT_TRUE(um->Panel_Level_Completed->activeSelf());
    EXPECT_EQ(fb->shownText(), "") << "the banner has gone by the time the panel shows";
    GameObject* badge = um->NewRecordBadge.get();
    ASSERT_TRUE(badge && badge->activeInHierarchy()) << "a first completion is a record";
    Rect badgeRect = ScreenRect(badge);
    for (const char* line : {"Card/Reward", "Card/Current", "Card/Best", "Card/Ribbon"})
      EXPECT_FALSE(Overlap(badgeRect, ScreenRect(um->Panel_Level_Completed->transform()->Find(line)->gameObject())))
          << "the badge is covered by " << line;
    Transform* at = um->ParticlePos.get();
    ASSERT_TRUE(at && at->childCount() > 0) << "the record effect";
    GameObject* ring = at->GetChild(0)->gameObject();
    EXPECT_TRUE(Overlap(ScreenRect(ring), badgeRect)) << "the record ring goes round the badge";
    Shot(std::string("level_completed_") + kCodes[language]);
  }
}

TEST_F(CourseScreens, BallOffTheCourseSaysOutOfBoundsBeforeItComesBack) {
  for (int language : {kEnglish, kGerman, kRussian}) {
    SCOPED_TRACE(kCodes[language]);
    UI_Manager* um = Open(language);
    ASSERT_NE(um, nullptr);
    GameObject* ball = Ball_Container::Ball.get();
    ASSERT_NE(ball, nullptr);
    auto* fall = ball->GetComponent<Ball_Fall_Control>();
    Vector3 rest = um->IC->Last_Position;
    fall->CheckForMinHeight();  // armed, as by a strike
    ball->GetComponent<Rigidbody>()->SetPosition(rest + Vector3(0, fall->MinHeight - rest.y - 1.0f, 0));
    engine.RunFrames(2);
    Play_Feedback* fb = Play_Feedback::Find();
    EXPECT_EQ(fb->shownText(), tm->TranslatedText[217]);
    EXPECT_GT(Vec3::Distance(ball->transform()->position(), rest), 0.5f) << "not back yet";
    engine.RunSeconds(0.3f);
    Shot(std::string("out_of_bounds_") + kCodes[language]);
    engine.RunSeconds(fall->SendBackDelay);
    EXPECT_LT(Vec3::Distance(ball->transform()->position(), rest), 0.05f) << "back where the shot was struck";
  }
}

}  // namespace

namespace {

TEST_F(CourseScreens, SharePreviewLeavesItsButtonsClear) {
  for (int language : {kEnglish, kGerman, kRussian}) {
    SCOPED_TRACE(kCodes[language]);
    UI_Manager* um = Open(language);
    ASSERT_NE(um, nullptr);
    um->IC->IsCompleted = true;
    um->Open_Panel_Level_Completed(0, true);
    engine.RunSeconds(2.8f);
    ASSERT_TRUE(um->Panel_Level_Completed->activeSelf());
    um->CaptureScreenshot();
    engine.RunSeconds(0.3f);
    GameObject* preview = GameObject::Find("SharePreview");
    if (!preview) {  // no GL here: nothing was captured, so show the empty card to check its layout
      ASSERT_EQ(render, nullptr) << "a capture with a renderer opens the preview";
      GameObject* canvas = GameObject::Find("Canvas_Screens");
      preview = canvas->transform()->Find("SharePreview")->gameObject();
      preview->SetActive(true);
      engine.RunFrames(1);
    }
    Transform* card = preview->transform()->Find("Card");
    Rect shot = ScreenRect(card->Find("Capture")->gameObject());
    Rect body = ScreenRect(card->gameObject());
    for (const char* b : {"ShareNow", "Close", "Text", "Ribbon"})
      EXPECT_FALSE(Overlap(shot, ScreenRect(card->Find(b)->gameObject()))) << "the picture covers " << b;
    EXPECT_GE(shot.y, body.y) << "the picture stays on its card";
    Shot(std::string("share_preview_") + kCodes[language]);
  }
}

// The back key on the two popups that only a button used to close: the share preview is cancelled
// and the first choice of controls is answered with swipe (what a new player gets anyway); neither
// press reaches the pause menu or the result panel behind.
TEST_F(CourseScreens, BackClosesTheSharePreviewAndTheFirstControlsPopup) {
  auto back = [&] {
    Input::SimulateKeyDown(KeyCode::Escape);
    engine.RunFrames(1);
    Input::SimulateKeyUp(KeyCode::Escape);
    engine.RunFrames(2);
  };
  UI_Manager* um = Open(kEnglish);
  ASSERT_NE(um, nullptr);

  // The first-controls popup: no path of the game opens it any more (a first level picks swipe at
  // the end of its opening flight), so the test shows it as the popup's buttons expect it.
  PlayerPrefs::SetInt(kFirstControls, 0);
  um->PopupFirstControls->SetActive(true);
  engine.RunFrames(1);
  back();
  EXPECT_FALSE(um->PopupFirstControls->activeSelf());
  EXPECT_FALSE(um->Panel_Pause->activeSelf()) << "the popup took the press";
  EXPECT_EQ(PlayerPrefs::GetInt(kFirstControls, 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(kInputType, -1), kInputTypeSwipe);

  // The share preview over the result panel, opened by the share button's capture (with no GL
  // nothing is captured, so the empty card is shown as the capture would show it).
  um->IC->IsCompleted = true;
  um->Open_Panel_Level_Completed(0, true);
  engine.RunSeconds(2.8f);
  ASSERT_TRUE(um->Panel_Level_Completed->activeSelf());
  um->CaptureScreenshot();
  engine.RunSeconds(0.3f);
  GameObject* preview = GameObject::Find("Canvas_Screens")->transform()->Find("SharePreview")->gameObject();
  if (!render) preview->SetActive(true);
  engine.RunFrames(1);
  ASSERT_TRUE(preview->activeSelf());
  back();
  EXPECT_FALSE(preview->activeSelf());
  EXPECT_TRUE(um->Panel_Level_Completed->activeSelf()) << "the result panel stays";
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, kCourseSceneIndex);
}

}  // namespace
