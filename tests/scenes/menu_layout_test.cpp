// The menu's panels as a player sees them: the daily-reward button goes with the main panel and
// lies under its popups, the time-trial button shows its price and the player's coins until it is
// bought, and header titles fit between the buttons beside them in every language.
#include <gtest/gtest.h>

#include <cstdlib>

#include "localization/translation_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "playerdata/player_keys.h"
#include "scenes/scenes.h"
#include "tests/support/screenshots.h"

using namespace qf;
using namespace game;

namespace {

// Each test starts its own engine at the first scene, walks through the menus with simulated
// touches and measures what is on screen. SetUp adds input, rendering, UI and audio before it
// registers the scenes and loads scene 0, and Reach then runs the engine until the wanted scene is
// up. Find, Child and ScreenRect turn names into objects and rectangles, which Tap aims at and the
// checks compare. Engine time moves only while a test runs it, so the tests run frames between
// changing something and checking its effect on screen.
class MenuLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a video driver already set in the environment; offscreen is only
    // the default.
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
  // Once the scene is active and the loading screen gone, the comma expression runs two more
  // frames and yields true. On a timeout the && stops first, so no extra frames run and the result
  // is false.
  bool Reach(int scene) {
    return engine.RunUntil([&] { return Active() == scene && !GameObject::Find("Loading_Screen"); }, 12.0f) &&
           (engine.RunFrames(2), true);
  }
  static GameObject* Find(const std::string& name) { return GameObject::Find(name); }
  static GameObject* Child(GameObject* go, const char* path) {
    Transform* t = go ? go->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  // Corners 0 and 2 are diagonally opposite, so their difference gives width and height. The
  // object must have a RectTransform.
  static Rect ScreenRect(GameObject* go) {
    auto k = go->GetComponent<RectTransform>()->GetWorldCorners();
    return {k[0].x, k[0].y, k[2].x - k[0].x, k[2].y - k[0].y};
  }
  // The comparisons are strict, so boxes that merely touch do not overlap: with x ranges 0 to 100
  // and 100 to 150, 100 < 100 is false.
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }
  // The touch is held for one frame and released in the next, so the UI sees a press and then a
  // release. A null object fails the test but returns only from Tap; the caller goes on.
  void Tap(GameObject* go) {
    ASSERT_NE(go, nullptr);
    Rect r = ScreenRect(go);
    Input::SimulateTouchBegin(0, {r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    engine.RunFrames(1);
    Input::SimulateTouchEnd(0);
    engine.RunFrames(1);
  }
  // A missing object gives a marker text, so a comparison fails with a readable message instead of
  // dereferencing null.
  static std::string TextOf(GameObject* go) { return go ? go->GetComponent<Text>()->text : "<missing>"; }
  void Shot(const std::string& name) { qf::testing::SaveScreenshot(engine, render, name); }

  // The title's letters stay inside its box and the box stays clear of the buttons beside it.
  void ExpectTitleFits(const char* where, GameObject* title, GameObject* left, GameObject* right) {
    ASSERT_TRUE(title && left && right) << where;
    Text* t = title->GetComponent<Text>();
    Rect box = ScreenRect(title);
    // Half a unit of slack keeps rounding in the text measurement from failing a title that fits.
    EXPECT_LE(t->preferredWidth(), box.width + 0.5f) << where << ": \"" << t->text << "\" is wider than its box";
    EXPECT_FALSE(Overlap(box, ScreenRect(left))) << where << ": \"" << t->text << "\" runs under " << left->name();
    EXPECT_FALSE(Overlap(box, ScreenRect(right))) << where << ": \"" << t->text << "\" runs under " << right->name();
  }

  Engine engine;
  RenderSystem* render = nullptr;
};

TEST_F(MenuLayout, DailyRewardButtonGoesWithTheMainPanelAndLiesUnderItsPopups) {
  ASSERT_TRUE(Reach(2));
  GameObject* gift = Find("DailyBonusButton");
  ASSERT_NE(gift, nullptr);
  // The rectangle is taken while the gift is in plain view, and the later touch is aimed at this
  // remembered place.
  Rect giftRect = ScreenRect(gift);

  Tap(Find("Play"));
  ASSERT_NE(Find("Panel_Level_Selection"), nullptr);
  EXPECT_EQ(Find("DailyBonusButton"), nullptr) << "the gift is not drawn over the level list";
  EXPECT_EQ(Find("Timer"), nullptr);
  Shot("level_list_no_gift");
  Tap(Find("Back"));
  ASSERT_NE(Find("DailyBonusButton"), nullptr);

  // With a popup up, a tap where the gift shows lands on the popup's dimming, not on the gift.
  Tap(Find("TimeTrial"));
  ASSERT_NE(Find("NotEnoughCoinsPopup"), nullptr);
  Input::SimulateTouchBegin(0, {giftRect.x + giftRect.width * 0.5f, giftRect.y + giftRect.height * 0.5f});
  engine.RunFrames(1);
  Input::SimulateTouchEnd(0);
  engine.RunFrames(1);
  EXPECT_EQ(Find("DailyRewardPoup"), nullptr) << "the gift took a tap through the popup";
  Shot("popup_over_gift");
}

TEST_F(MenuLayout, TimeTrialButtonShowsThePriceAndThePlayersCoinsUntilBought) {
  ASSERT_TRUE(Reach(2));
  // The pointer is kept through the purchase because Find returns active objects only; a hidden
  // tag could not be looked up again at the end.
  GameObject* tag = Child(Find("TimeTrial"), "PriceTag");
  ASSERT_NE(tag, nullptr);
  EXPECT_TRUE(tag->activeInHierarchy());
  EXPECT_EQ(TextOf(Child(tag, "Price")), "750");
  EXPECT_EQ(TextOf(Find("TimeTrialCoins")), "Your coins : 0");

  Tap(Find("TimeTrial"));
  GameObject* refusal = Find("NotEnoughCoinsPopup");
  ASSERT_NE(refusal, nullptr);
  EXPECT_EQ(TextOf(Child(refusal, "Card/Message")), "Time Trial costs 750 coins.\nYour coins : 0");
  Shot("time_trial_refused");
  Tap(Child(refusal, "Card/Ok"));

  // Coins set directly: earning 900 takes many levels; the line follows the wallet at once.
  PlayerPrefs::SetInt(kCredits, 900);
  engine.RunFrames(1);
  EXPECT_EQ(TextOf(Find("TimeTrialCoins")), "Your coins : 900");
  Shot("time_trial_affordable");
  Tap(Find("TimeTrial"));
  Tap(Child(Find("TimeTrialPopup"), "Card/Yes"));
  EXPECT_EQ(PlayerPrefs::GetInt(kTimeTrialPurchased, 0), 1);
  EXPECT_FALSE(tag->activeInHierarchy()) << "no lock once bought";
  EXPECT_EQ(Find("TimeTrialCoins"), nullptr);
}

TEST_F(MenuLayout, HeaderTitlesFitBesideTheirButtonsInEveryLanguage) {
  ASSERT_TRUE(Reach(2));
  Tap(Find("Play"));
  // This pointer is used again after the store has loaded, so the test relies on the manager
  // outliving the change of scene.
  Translation_Manager* tm = engine.FindObjectOfType<Translation_Manager>(true);
  ASSERT_NE(tm, nullptr);
  GameObject* list = Find("Panel_Level_Selection");
  for (int k = 0; k < 8; ++k) {
    tm->OnLanguageManuallyChanged(k);
    engine.RunFrames(1);
    ExpectTitleFits("level list", Child(list, "Title"), Child(list, "Back"), Child(list, "Store"));
    // Index 5 is Russian, as in the list of codes in the countdown test below.
    if (k == 5) Shot("level_list_ru");
  }
  Tap(Child(list, "Store"));
  ASSERT_TRUE(Reach(3));
  // The store is entered in the last language of the first loop, and all eight are then applied
  // again to its own header.
  for (int k = 0; k < 8; ++k) {
    tm->OnLanguageManuallyChanged(k);
    engine.RunFrames(1);
    ExpectTitleFits("store", Find("Title"), Find("Back"), Find("Settings"));
    if (k == 5) Shot("store_ru");
  }
}

}  // namespace

namespace {

TEST_F(MenuLayout, CollectedRewardsCountdownOverlapsNoOtherControl) {
  ASSERT_TRUE(Reach(2));
  Tap(Child(Find("DailyBonusButton"), "Tile"));
  GameObject* popup = Find("DailyRewardPoup");
  ASSERT_NE(popup, nullptr);
  Tap(Child(popup, "Window/Collect"));
  // Just over a second lets the countdown appear and tick before it is measured.
  engine.RunSeconds(1.1f);
  GameObject* timer = Find("Timer");
  ASSERT_NE(timer, nullptr) << "the countdown shows once today's reward is taken";
  Rect t = ScreenRect(timer);
  GameObject* panel = Find("Panel_Main_Menu");
  for (const char* other : {"ModeCard", "Play", "Store", "Exit", "Settings", "Logo", "TimeTrialCoins", "DailyBonusButton"})
    EXPECT_FALSE(Overlap(t, ScreenRect(Child(panel, other)))) << "the countdown overlaps " << other;
  Translation_Manager* tm = engine.FindObjectOfType<Translation_Manager>(true);
  // The label is looked up once and read again for each language, so the countdown must rewrite
  // this same object.
  Text* t1 = Child(timer, "T1")->GetComponent<Text>();
  const char* codes[] = {"en", "nl", "es", "fr", "de", "ru", "it", "pt"};
  for (int k = 0; k < 8; ++k) {
    tm->OnLanguageManuallyChanged(k);
    engine.RunSeconds(1.05f);  // the next tick writes the words of the new language
    // A search backwards from position 0 can match only at the start, so this checks that the text
    // begins with the translated words and a space; what follows changes with the time.
    EXPECT_EQ(t1->text.rfind(tm->TranslatedText[212] + " ", 0), 0u) << t1->text;
    EXPECT_LE(t1->preferredWidth(), ScreenRect(t1->gameObject()).width + 0.5f) << t1->text;
    // The player began with no coins, so 25 is what collecting the reward paid.
    EXPECT_EQ(TextOf(Find("TimeTrialCoins")), tm->TranslatedText[219] + " : 25") << "the coins line follows the language";
    if (k == 0 || k == 4 || k == 5) Shot(std::string("menu_countdown_") + codes[k]);
  }
}

}  // namespace
