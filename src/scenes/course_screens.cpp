/*
 * Builds the panels, popups and banner that surround play and hands them to the UI_Manager passed
 * in. BuildCourseScreens is the entry: it settles the course count, creates one canvas and the
 * settings screen, then calls one Build function per group of screens. A typical screen starts as
 * a Card from MakeCard, is filled with labels and buttons, has its clicks bound to UI_Manager
 * methods, and is switched off before its function returns. Siblings on the canvas draw in the
 * order they are created, so the order of the calls decides what covers what. The game mode is
 * read while the screens are built, so it must be stored before the scene is.
 */
#include "scenes/course_screens.h"

#include <string>
#include <type_traits>

#include "flow/maximum_level_manager.h"
#include "flow/play_feedback.h"
#include "flow/record_effect.h"
#include "flow/ring_animation.h"
#include "flow/shine_script.h"
#include "flow/show_coins.h"
#include "flow/text_animation.h"
#include "flow/ui_manager.h"
#include "localization/dynamic_translation.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/render/particle_burst.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/ui.h"
#include "playerdata/player_keys.h"
#include "rewards/ad_rewarded.h"
#include "rewards/check_rewarded_video.h"
#include "rewards/video_ad_handlers.h"
#include "scenes/screen_kit.h"
#include "services/extra_tracking.h"
#include "services/global_share.h"
#include "services/social_buttons.h"
#include "settings/settings_builder.h"
#include "settings/settings_canvas.h"

namespace game {
using namespace qf;

using namespace screen_kit;

namespace {

// Above the play screen and its tips, below the opening overlay and the settings.
constexpr int kScreensSortOrder = 10;

// A full-screen dimmer with a card in the middle and a coloured title band across its top.
struct Card {
  // The shade object. The card is its child, so switching root on or off shows or hides the dimmer
  // and the card together.
  GameObject* root = nullptr;
  // Parent for the card's contents. An anchor of {0.5, 1} measures from the card's top edge, so y
  // is negative there; {0.5, 0} measures from the bottom edge.
  Transform* body = nullptr;
  Text* title = nullptr;
};

// Builds the shade over the whole parent, then the card 10 units below its middle. The card is
// returned switched on: the caller fills it and then turns root off. `dim` is the opacity of the
// shade, so a lower value leaves more of the course visible.
Card MakeCard(const std::string& name, Transform* parent, Vector2 size, const std::string& title, Color band, float dim = 0.55f) {
  Card c;
  RectTransform* shade = UiFactory::CreateRect(name, parent);
  shade->Stretch();
  shade->gameObject()->AddComponent<Image>()->color = Color(0.02f, 0.04f, 0.1f, dim);
  c.root = shade->gameObject();
  RectTransform* card = UiFactory::CreatePanel("Card", shade->transform(), UiTheme::Panel(), UiTheme::kPanelRadius, true);
  card->Place({0.5f, 0.5f}, {0, -10}, size);
  c.body = card->transform();
  RectTransform* ribbon = UiFactory::CreatePanel("Ribbon", card->transform(), band, UiTheme::kPanelRadius, true);
  // The ribbon is 36 units wider than the card, so a 660-wide card gets a 696-wide band that
  // overhangs 18 units on each side. Its centre lies 8 units above the card's top edge, so 34 of
  // its 84 units reach down into the card; contents measured from the top have to start below
  // that.
  ribbon->Place({0.5f, 1.0f}, {0, 8}, {size.x + 36, 84}, {0.5f, 0.5f});
  c.title = Label("Title", ribbon->transform(), title, UiTheme::kTitleSize, UiTheme::TextLight(), {0.5f, 0.5f}, {0, 0}, {size.x, 70});
  c.title->shadow = true;
  c.title->shadowOffset = {0, -3};
  // The group's alpha applies to the shade and everything under it, so the screen can be faded as
  // a whole through one value.
  CanvasGroup* cg = shade->gameObject()->AddComponent<CanvasGroup>();
  cg->alpha = 1.0f;
  return c;
}

// A coin mark: a gold disc with a darker rim.
Image* Coin(Transform* parent, Vector2 anchor, Vector2 pos, float size) {
  // The parts scale with `size`. At 56 the rim is inset by 7.84 units on each side, which leaves
  // an inner disc of about 40, and the font size is 23, because the cast drops the fraction of
  // 23.52.
  Image* coin = UiFactory::CreateImage("Coin", parent, UiFactory::CircleSprite(size), UiTheme::Gold());
  coin->rectTransform()->Place(anchor, pos, {size, size});
  // The coin is decoration, so it lets clicks pass to whatever lies under it.
  coin->raycastTarget = false;
  Image* inner = UiFactory::CreateImage("CoinRim", coin->transform(), UiFactory::CircleSprite(size), Color::Hex(0xE9A91F));
  inner->rectTransform()->Stretch(size * 0.14f, size * 0.14f, size * 0.14f, size * 0.14f);
  inner->raycastTarget = false;
  Text* q = UiFactory::CreateText("CoinMark", inner->transform(), "Q", static_cast<int>(size * 0.42f), Color::Hex(0xFFF1B8),
                                  TextAnchor::MiddleCenter, true);
  q->rectTransform()->Stretch();
  return coin;
}

// The column of small buttons at the right edge beside a result or the pause menu.
Button* CornerButton(const std::string& name, Transform* parent, const std::string& label, int slot, Color color) {
  // Slots are 84 units apart: slot 0 sits at y -150, slot 1 at -234 and slot 2 at -318. With
  // buttons 68 high that leaves 16 units between neighbours.
  return TextButton(name, parent, label, color, {1.0f, 1.0f}, {-120.0f, -150.0f - 84.0f * slot}, {190, 68}, 24);
}

// A rewarded-video button: its handler asks for the video, and the button stays grey (with the
// note under it) while no video is ready.
template <class Handler>
Handler* VideoButton(Button* b, UI_Manager* um, Text* note) {
  // The handler and the readiness check both go on the button's own object. The Handler type
  // decides which ShowVideoAd runs; it must offer UM, ParticlePos and ShowVideoAd for this
  // template to compile.
  auto* h = b->gameObject()->AddComponent<Handler>();
  h->UM = um;
  // An empty rect that draws nothing; it only gives the handler a position at the middle of the
  // button.
  RectTransform* at = UiFactory::CreateRect("ParticlePos", b->transform());
  at->Place({0.5f, 0.5f}, {0, 0}, {10, 10});
  h->ParticlePos = at->transform();
  auto* check = b->gameObject()->AddComponent<Check_RewardedVideo>();
  check->NotReadyNote = note ? note->gameObject() : nullptr;
  // The test is made at compile time and the assignment is dropped for other handler types, so a
  // handler without a CRV member still compiles here.
  if constexpr (std::is_base_of_v<VideoAd_DoubleButton, Handler>) h->CRV = check;
  // Readiness is tested again at the moment of the click, whatever the button looks like by then.
  // A click without a ready video does nothing, and it is not counted either, because the counter
  // is raised after that test.
  b->onClick.AddListener([ref = Ref<Handler>(h), um = Ref<UI_Manager>(um)] {
    if (!ref || !Ad_Rewarded::VideoReady()) return;
    if (um && um->ET) um->ET->Video_Count_Increase();
    ref->ShowVideoAd();
  });
  return h;
}

// Builds the card for a finished level and, on top of it, the question shown when no levels are
// left. Both are off on return. Two double-reward buttons are built for the same spot, and the
// choice between them is left to UI_Manager.
void BuildCompleted(UI_Manager* um, Transform* root, SettingsCanvas* settings) {
  Card c = MakeCard("Panel_Level_Completed", root, {660, 520}, Tx(116, "LEVEL COMPLETED"), UiTheme::Success());
  um->Panel_Level_Completed = c.root;
  um->T_Level_Completed = c.title;

  // The reward and, beside it, the new-record badge with the record effect around it.
  RectTransform* reward = UiFactory::CreatePanel("Reward", c.body, UiTheme::Track(), 34, false);
  reward->Place({0.5f, 1.0f}, {-96, -104}, {340, 76});
  // The coin keeps the pill's left end; the amount has the rest of it and shrinks to fit there,
  // so a long coin word never slides under the coin.
  Coin(reward->transform(), {0.0f, 0.5f}, {12, 0}, 56);
  // The zero position and size are placeholders, replaced by the Stretch below. In the 340 by 76
  // pill it leaves the text 246 by 64: 78 units are kept free on the left for the coin and 16 on
  // the right.
  um->T_Level_Credits = Label("Credits", reward->transform(), "", 40, UiTheme::Gold(), {0.5f, 0.5f}, {0, 0}, {0, 0});
  um->T_Level_Credits->rectTransform()->Stretch(78, 6, 16, 6);
  // Overflow keeps a long amount on one line instead of wrapping it, and 18 is the smallest size
  // it may shrink to.
  um->T_Level_Credits->horizontalOverflow = HorizontalWrapMode::Overflow;
  um->T_Level_Credits->resizeTextMinSize = 18;

  // The badge comes before the score lines, so its growing rings pass under those too.
  RectTransform* badge = UiFactory::CreatePanel("NewRecord", c.body, UiTheme::Gold(), 26, true);
  badge->Place({0.5f, 1.0f}, {188, -114}, {180, 56});
  // The record rings grow from the badge's middle; they come before the text, so they pass
  // under its letters, not over them.
  RectTransform* at = UiFactory::CreateRect("ParticlePos", badge->transform());
  at->Place({0.5f, 0.5f}, {0, 0}, {10, 10});
  um->ParticlePos = at->transform();
  // One line that shrinks to fit inside the pill, even while the badge pulses.
  Label("Text", badge->transform(), Tx(122, "NEW RECORD!"), 24, UiTheme::TextDark(), {0.5f, 0.5f}, {0, 0}, {150, 44})
      ->horizontalOverflow = HorizontalWrapMode::Overflow;
  um->NewRecordBadge = badge->gameObject();
  // Hidden from the start, so a finish without a record needs no step to take the badge away;
  // whoever wants it must switch it on through um->NewRecordBadge.
  badge->gameObject()->SetActive(false);

  um->T_Current = Label("Current", c.body, "", UiTheme::kBodySize + 4, UiTheme::TextLight(), {0.5f, 1.0f}, {0, -190}, {560, 46});
  um->T_Best = Label("Best", c.body, "", UiTheme::kBodySize, UiTheme::TextMuted(), {0.5f, 1.0f}, {0, -238}, {560, 42});
  // One note serves both double-reward buttons: VideoButton gives the check on each of them a
  // pointer to this same object.
  Text* note = Label("VideoNotReady", c.body, Tx(180, "The video is not ready yet."), 20, UiTheme::TextMuted(), {0.5f, 0.0f},
                     {0, 196}, {560, 28}, false);
  note->gameObject()->SetActive(false);
  std::string twice = "x2  " + Tx(182, "Double Reward");
  // The two buttons have the same place, size and text and differ in their handler type. If both
  // were visible, the one created second would cover the first.
  Button* dfs = TextButton("ButtonDoubleReward_FS", c.body, twice, UiTheme::Gold(), {0.5f, 0.0f}, {0, 150}, {420, 70});
  Button* dtt = TextButton("ButtonDoubleReward_TT", c.body, twice, UiTheme::Gold(), {0.5f, 0.0f}, {0, 150}, {420, 70});
  for (Button* b : {dfs, dtt}) {
    // Gold needs dark letters, and a shadow would blur them. The comma joins the two assignments
    // into one statement, so both stay under the null test.
    if (Text* t = b->GetComponentInChildren<Text>()) t->color = UiTheme::TextDark(), t->shadow = false;
    AddShine(b);
  }
  VideoButton<VideoAd_For_DoubleReward_FS>(dfs, um, note);
  VideoButton<VideoAd_For_DoubleReward>(dtt, um, note);
  um->ButtonDoubleReward_FS = dfs->gameObject();
  um->ButtonDoubleReward_TT = dtt->gameObject();

  // The three buttons are 190 wide with centres at -205, 0 and 205, which leaves gaps of 15. The
  // row runs from -300 to 300, so 30 units stay free on each side of the 660-wide card.
  Button* menu = TextButton("MainMenu", c.body, Tx(21, "MAIN MENU"), UiTheme::PanelLight(), {0.5f, 0.0f}, {-205, 62}, {190, 76}, 26);
  Button* restart = TextButton("Restart", c.body, Tx(20, "RESTART"), UiTheme::Secondary(), {0.5f, 0.0f}, {0, 62}, {190, 76}, 26);
  Button* next = TextButton("NextLevel", c.body, Tx(22, "NEXT"), UiTheme::Accent(), {0.5f, 0.0f}, {205, 62}, {190, 76});
  Bind(menu, um, &UI_Manager::On_Click_Main_Menu);
  Bind(restart, um, &UI_Manager::On_Click_Restart);
  Bind(next, um, &UI_Manager::On_Click_Next_Level);

  // The corner buttons hang on the shade, not on the card, so they keep to the corner of the
  // screen whatever the card's size, and still disappear together with the panel.
  Button* set = CornerButton("Settings", c.root->transform(), Tx(3, "SETTINGS"), 0, UiTheme::PanelLight());
  Bind(set, um, &UI_Manager::OnSettings_Click_LevelFinish);
  Button* store = CornerButton("Store", c.root->transform(), Tx(2, "STORE"), 1, UiTheme::PanelLight());
  Bind(store, um, &UI_Manager::On_Click_Store);
  Button* share = CornerButton("Share", c.root->transform(), Tx(175, "Share"), 2, UiTheme::Secondary());
  Bind(share, um, &UI_Manager::CaptureScreenshot);
  (void)settings;

  // The all-levels-played question, over the card.
  Card p = MakeCard("prompt_new_levels", c.root->transform(), {600, 330}, Tx(159, "All levels played!"), UiTheme::Accent(), 0.35f);
  um->FinishText = Label("FinishText", p.body, "", UiTheme::kBodySize - 2, UiTheme::TextLight(), {0.5f, 0.5f}, {0, 30}, {540, 150}, false);
  um->FinishText->resizeTextForBestFit = true;
  Button* yes = TextButton("Yes", p.body, Tx(11, "YES"), UiTheme::Accent(), {0.5f, 0.0f}, {110, 60}, {180, 70});
  Button* no = TextButton("No", p.body, Tx(13, "NO"), UiTheme::PanelLight(), {0.5f, 0.0f}, {-110, 60}, {180, 70});
  Bind(yes, um, &UI_Manager::Track_levels_yes);
  Bind(no, um, &UI_Manager::Track_levels_no);
  // The question's root is a child of the completion panel's root: it can be seen only while that
  // panel is on, and hiding the panel hides it too. It has a switch of its own, so showing the
  // panel does not bring it up.
  um->prompt_new_levels = p.root;
  p.root->SetActive(false);
  c.root->SetActive(false);
}

// Builds the card for a failed level, with an offer to go on after a video. Its texts and the
// restart action follow the game mode, while both continue buttons are built in either mode.
void BuildFailed(UI_Manager* um, Transform* root) {
  // Zero, which is also the default when the key is missing, means the mode with a limited number
  // of shots; any other value means time trial. The value is read once here, so a later change of
  // the stored mode does not reach this panel.
  bool timeTrial = PlayerPrefs::GetInt(kGameMode, 0) != 0;
  Card c = MakeCard("Panel_Level_Failed", root, {660, 500}, Tx(156, "LEVEL FAILED"), UiTheme::Danger());
  um->Panel_Level_Failed = c.root;
  um->T_Level_Failed = c.title;
  Label("Reason", c.body, timeTrial ? Tx(157, "Time's up!") : Tx(126, "Out of shots!"), UiTheme::kTitleSize - 4, UiTheme::TextLight(),
        {0.5f, 1.0f}, {0, -112}, {560, 56});
  Label("Offer", c.body, timeTrial ? Tx(158, "Watch a video for 45 more seconds?") : Tx(24, "Watch a video to keep playing this level."),
        UiTheme::kBodySize - 4, UiTheme::TextMuted(), {0.5f, 1.0f}, {0, -170}, {580, 44}, false);

  Text* note = Label("VideoNotReady", c.body, Tx(180, "The video is not ready yet."), 20, UiTheme::TextMuted(), {0.5f, 0.0f},
                     {0, 128}, {560, 28}, false);
  note->gameObject()->SetActive(false);
  // The amounts in the button texts below are plain literals, as is the 45 in the offer line. They
  // are not read from the handlers, so a change to what a video grants has to be repeated here by
  // hand.
  std::string label = Tx(23, "CONTINUE");
  Button* shots = TextButton("ButtonContinue_Shots", c.body, label + "  +3", UiTheme::Accent(), {0.5f, 0.0f}, {0, 182}, {440, 84}, 34);
  Button* time = TextButton("ButtonContinue_Time", c.body, label + "  +45s", UiTheme::Accent(), {0.5f, 0.0f}, {0, 182}, {440, 84}, 34);
  AddShine(shots);
  AddShine(time);
  VideoButton<VideoAd_For_ContinueWith>(shots, um, note);
  VideoButton<VideoAd_For_ContinueWith_Time>(time, um, note);
  // Both continue buttons lie on the same spot and are on inside the hidden panel. UI_Manager has
  // to leave just one visible, or the time button, created second, covers the other.
  um->ButtonContinue_Shots = shots->gameObject();
  um->ButtonContinue_Time = time->gameObject();

  Button* menu = TextButton("MainMenu", c.body, Tx(21, "MAIN MENU"), UiTheme::PanelLight(), {0.5f, 0.0f}, {-205, 62}, {190, 76}, 26);
  Button* store = TextButton("Store", c.body, Tx(2, "STORE"), UiTheme::PanelLight(), {0.5f, 0.0f}, {0, 62}, {190, 76}, 26);
  Button* restart = TextButton("Restart", c.body, Tx(20, "RESTART"), UiTheme::Secondary(), {0.5f, 0.0f}, {205, 62}, {190, 76}, 26);
  Bind(menu, um, &UI_Manager::On_Click_Main_Menu);
  Bind(store, um, &UI_Manager::On_Click_Store);
  // The restart method is picked while the panel is built, not at the click, so it stays the same
  // for as long as this scene lives.
  Bind(restart, um, timeTrial ? &UI_Manager::On_Click_Restart_TimeTrial : &UI_Manager::On_Click_Restart);
  Button* set = CornerButton("Settings", c.root->transform(), Tx(3, "SETTINGS"), 0, UiTheme::PanelLight());
  // The failure, completion and pause panels each bind a different settings method of UI_Manager.
  // Keep that in mind when copying a button from one panel to another.
  Bind(set, um, &UI_Manager::OnSettings_Click_LevelFail);
  c.root->SetActive(false);
}

// Builds the pause menu: four actions stacked down the card, the settings button in the corner,
// and a row of outside links that hangs on the shade below the card.
void BuildPause(UI_Manager* um, Transform* root) {
  Card c = MakeCard("Panel_Pause", root, {520, 470}, Tx(18, "PAUSED"), UiTheme::Secondary());
  um->Panel_Pause = c.root;
  Button* resume = TextButton("Resume", c.body, Tx(19, "RESUME"), UiTheme::Accent(), {0.5f, 1.0f}, {0, -104}, {380, 88}, 36);
  Button* restart = TextButton("Restart", c.body, Tx(20, "RESTART"), UiTheme::Secondary(), {0.5f, 1.0f}, {0, -206}, {380, 74});
  Button* menu = TextButton("MainMenu", c.body, Tx(21, "MAIN MENU"), UiTheme::PanelLight(), {0.5f, 1.0f}, {0, -294}, {380, 74});
  Button* store = TextButton("Store", c.body, Tx(2, "STORE"), UiTheme::PanelLight(), {0.5f, 1.0f}, {0, -382}, {380, 74});
  Bind(resume, um, &UI_Manager::On_Click_Resume);
  bool timeTrial = PlayerPrefs::GetInt(kGameMode, 0) != 0;
  Bind(restart, um, timeTrial ? &UI_Manager::On_Click_Restart_TimeTrial : &UI_Manager::On_Click_Restart);
  Bind(menu, um, &UI_Manager::On_Click_Main_Menu);
  Bind(store, um, &UI_Manager::On_Click_Store);
  Button* set = CornerButton("Settings", c.root->transform(), Tx(3, "SETTINGS"), 0, UiTheme::PanelLight());
  Bind(set, um, &UI_Manager::OnSettings_Click);

  // The links along the bottom of the screen.
  Button* more = TextButton("MoreGames", c.root->transform(), Tx(174, "More Games"), UiTheme::PanelLight(), {0.5f, 0.0f}, {-300, 50},
                            {220, 60}, 24);
  // This call passes the name of the place the click came from, so it is wrapped in a lambda
  // instead of being bound as a plain method.
  more->onClick.AddListener([ref = Ref<UI_Manager>(um)] {
    if (ref) ref->On_Click_More_Games("Pause_Menu");
  });
  auto* social = c.root->AddComponent<SocialButtons>();
  Ref<SocialButtons> sref(social);
  // The two arrays are read with the same index, so entry i of `names` must belong to entry i of
  // `fns`.
  const char* names[] = {"Facebook", "Twitter", "YouTube"};
  void (SocialButtons::*fns[])() = {&SocialButtons::On_Facebook_Click, &SocialButtons::On_Twitter_Click, &SocialButtons::On_Youtube_Click};
  // The centres are -70, 110 and 290. The buttons are 160 wide, so 20 units separate them, and the
  // first starts at -150, 40 units after the right end of the More Games button at -190.
  for (int i = 0; i < 3; ++i) {
    Button* b = TextButton(names[i], c.root->transform(), names[i], UiTheme::PanelLight(), {0.5f, 0.0f}, {-70.0f + 180.0f * i, 50},
                           {160, 60}, 22);
    // The method pointer is copied into the lambda because `fns` is a local array that is gone by
    // the time a click arrives.
    b->onClick.AddListener([sref, fn = fns[i]] {
      if (sref) (sref.get()->*fn)();
    });
  }
  c.root->SetActive(false);
}

// Builds three separate popups directly on the canvas root. None of them depends on another panel
// being open, and since they are created after the panels they draw over them.
void BuildPopups(UI_Manager* um, Transform* root) {
  // Rate us.
  Card r = MakeCard("PoupRateUs", root, {600, 380}, Tx(161, "Rate Us"), UiTheme::Gold(), 0.5f);
  Label("Text", r.body, Tx(162, "Enjoying the game? Tell us with a rating!"), UiTheme::kBodySize, UiTheme::TextLight(), {0.5f, 1.0f},
        {0, -120}, {540, 90}, false);
  Button* rate = TextButton("RateNow", r.body, Tx(163, "RATE NOW"), UiTheme::Accent(), {0.5f, 0.0f}, {0, 140}, {320, 76});
  Button* later = TextButton("NotNow", r.body, Tx(164, "NOT NOW"), UiTheme::PanelLight(), {0.5f, 0.0f}, {-130, 52}, {220, 64}, 24);
  Button* never = TextButton("Never", r.body, Tx(165, "NEVER"), UiTheme::PanelLight(), {0.5f, 0.0f}, {130, 52}, {220, 64}, 24);
  Bind(rate, um, &UI_Manager::OnRateUS_Yes);
  Bind(later, um, &UI_Manager::OnRateUS_NotNow);
  Bind(never, um, &UI_Manager::OnRateUS_NeverAsk);
  um->PoupRateUs = r.root;
  r.root->SetActive(false);

  // The first choice of controls.
  Card f = MakeCard("PopupFirstControls", root, {640, 360}, Tx(146, "Choose your controls"), UiTheme::Accent(), 0.5f);
  Label("Text", f.body, Tx(147, "You can change this later in Settings."), UiTheme::kBodySize - 2, UiTheme::TextMuted(), {0.5f, 1.0f},
        {0, -110}, {560, 50}, false);
  // These two buttons are the sole controls on this popup: it has no close button, so the player
  // leaves it by choosing one of them.
  Button* swipe = TextButton("Swipe", f.body, Tx(65, "Swipe"), UiTheme::Secondary(), {0.5f, 0.0f}, {-140, 90}, {240, 100}, 34);
  Button* buttons = TextButton("Buttons", f.body, Tx(64, "Buttons"), UiTheme::Secondary(), {0.5f, 0.0f}, {140, 90}, {240, 100}, 34);
  Bind(swipe, um, &UI_Manager::SetFirst_SwipeControls);
  Bind(buttons, um, &UI_Manager::SetFirst_ButtonControls);
  um->PopupFirstControls = f.root;
  f.root->SetActive(false);

  // Not enough coins.
  Card n = MakeCard("PopupNotCoins", root, {560, 320}, Tx(25, "Not enough coins!"), UiTheme::Danger(), 0.5f);
  Label("Text", n.body, Tx(26, "You need more coins for this."), UiTheme::kBodySize - 4, UiTheme::TextLight(), {0.5f, 1.0f}, {0, -120},
        {500, 90}, false);
  Button* ok = TextButton("Ok", n.body, Tx(168, "OK"), UiTheme::Accent(), {0.5f, 0.0f}, {0, 56}, {200, 70});
  // This popup closes itself, without a UI_Manager method. The Ref is tested in case the popup is
  // gone when the click is handled.
  ok->onClick.AddListener([ref = Ref<GameObject>(n.root)] {
    if (ref) ref->SetActive(false);
  });
  um->PopupNotCoins = n.root;
  n.root->SetActive(false);
}

// Builds the preview with an empty picture and gives GlobalShare both the picture and the panel's
// root, so the component can reach the two through Im and ImObj.
void BuildSharePreview(UI_Manager* um, Transform* root) {
  // Top to bottom: the title band, the captured frame, a line of text, the two buttons.
  Card s = MakeCard("SharePreview", root, {620, 540}, Tx(175, "Share"), UiTheme::Secondary(), 0.6f);
  if (auto* face = s.body->GetComponent<Image>()) face->color.a = 1.0f;  // the result card must not show through
  Image* shot = UiFactory::CreateImage("Capture", s.body, nullptr, Color::White());
  shot->rectTransform()->Place({0.5f, 1.0f}, {0, -64}, {480, 270});
  Label("Text", s.body, Tx(176, "Share your result with friends!"), UiTheme::kBodySize - 4, UiTheme::TextMuted(), {0.5f, 1.0f},
        {0, -356}, {560, 40}, false);
  Button* send = TextButton("ShareNow", s.body, Tx(175, "Share"), UiTheme::Accent(), {0.5f, 0.0f}, {110, 36}, {200, 68});
  Button* close = TextButton("Close", s.body, Tx(169, "CANCEL"), UiTheme::PanelLight(), {0.5f, 0.0f}, {-110, 36}, {200, 68}, 24);
  // The parent here is the canvas root. The component goes there and not on the panel, because the
  // panel is switched off below and a component on an inactive object gets no updates.
  auto* gs = s.root->transform()->parent()->gameObject()->AddComponent<GlobalShare>();
  gs->Im = shot;
  gs->ImObj = s.root;
  // The share call comes first and the panel is closed after it. The two references are tested
  // separately, so the panel still closes if the component is gone.
  send->onClick.AddListener([ref = Ref<GlobalShare>(gs), obj = Ref<GameObject>(s.root)] {
    if (ref) ref->Share_Screenshot();
    if (obj) obj->SetActive(false);
  });
  close->onClick.AddListener([obj = Ref<GameObject>(s.root)] {
    if (obj) obj->SetActive(false);
  });
  um->GS = gs;
  s.root->SetActive(false);
}

// The big banner over the course (hole in one, out of bounds), with its rings, confetti and fanfare.
void BuildFeedback(Transform* root) {
  Text* banner = Label("FeedbackBanner", root, "", 76, UiTheme::Gold(), {0.5f, 0.5f}, {0, 150}, {1000, 110});
  banner->outline = true;
  banner->outlineColor = Color::Hex(0x3A1C05, 0.85f);
  banner->outlineWidth = 3.0f;
  banner->shadow = true;
  banner->shadowOffset = {0, -5};
  banner->horizontalOverflow = HorizontalWrapMode::Overflow;
  banner->resizeTextMinSize = 30;
  CanvasGroup* cg = banner->gameObject()->AddComponent<CanvasGroup>();
  // The banner is hidden by an alpha of 0 and stays switched on, so its animation component
  // remains active. With blocksRaycasts off, clicks reach the controls under the wide text even
  // while it shows.
  cg->alpha = 0.0f;
  cg->blocksRaycasts = false;
  TextAnimation* anim = banner->gameObject()->AddComponent<TextAnimation>();
  anim->CG = cg;
  anim->T = banner;
  anim->SpeedUp = 22.0f;
  anim->SpeedFade = 0.45f;
  // Uses the banner's anchor and its offset of 150, so that the rings grow from the middle of the
  // text; move the two together.
  RectTransform* rings = UiFactory::CreateRect("FeedbackRings", root);
  rings->Place({0.5f, 0.5f}, {0, 150}, {10, 10});

  // Sits on the canvas root, which stays active while the individual screens go on and off.
  Play_Feedback* fb = root->gameObject()->AddComponent<Play_Feedback>();
  fb->Banner = banner;
  fb->BannerAnim = anim;
  fb->RingsPos = rings->transform();
  fb->HoleInOneColor = UiTheme::Gold();
  fb->OutOfBoundsColor = Color::Hex(0xFF7A59);
  // Created without a parent, so the confetti is an object in the world and not a part of the
  // canvas.
  GameObject* confetti = GameObject::Create("HoleInOneConfetti");
  ParticleBurst* burst = confetti->AddComponent<ParticleBurst>();
  burst->speed = 6.5f;
  burst->spreadAngle = 40.0f;
  burst->lifetime = 2.2f;
  burst->size = 0.07f;
  fb->Confetti = burst;
  AudioSource* fanfare = root->gameObject()->AddComponent<AudioSource>();
  fanfare->clip = Sounds::Get("win");
  fb->Sound_HoleInOne = fanfare;
}

// Adds the round pause button to the play screen. um->Panel_In_Game_UI must be set before this
// runs; without it there is no parent, and the button is left out silently.
void BuildPauseButton(UI_Manager* um) {
  if (!um->Panel_In_Game_UI) return;
  Button* pause = UiFactory::CreateButton("Pause", um->Panel_In_Game_UI->transform(), "II", UiTheme::Panel());
  pause->GetComponent<RectTransform>()->Place({1.0f, 1.0f}, {-160, -52}, {80, 80});
  // The circle replaces the button's usual rounded face; its 80 matches the width and height set
  // above.
  if (auto* img = pause->GetComponent<Image>()) img->sprite = UiFactory::CircleSprite(80);
  if (Text* t = pause->GetComponentInChildren<Text>()) t->fontSize = 32;
  pause->pressedScale = 0.9f;
  // Above the swipe area, which has a canvas of its own over the play screen.
  Canvas* own = pause->gameObject()->AddComponent<Canvas>();
  // With overrideSorting the button is ordered by its own number. 3 lifts it above the swipe area,
  // while the canvas of the screens, at kScreensSortOrder = 10, still covers it when a panel
  // opens.
  own->overrideSorting = true;
  own->sortOrder = 3;
  // A nested canvas handles its own pointer hits, so without this raycaster the button would be
  // drawn but could not be pressed.
  pause->gameObject()->AddComponent<GraphicRaycaster>();
  Bind(pause, um, &UI_Manager::On_Click_Pause);
}

}  // namespace


// Call this once per scene, after `um` has been created and its play screen set: each call adds
// another canvas, another settings screen and another Extra_Tracking. `um` must not be null.
void BuildCourseScreens(UI_Manager* um) {
  // The main menu registers this effect as well; doing it here too covers a run that opens a
  // course without passing the menu.
  RegisterRecordEffect();
  // A course opened directly never passed the menu, which counts the shipped courses.
  if (int n = MaximumLevelManager::CountShippedCourses(Application::assetDir() + "/courses"); n > 0)
    MaximumLevelManager::MaxTotalLevels = n;

  Canvas* canvas = UiFactory::CreateCanvas("Canvas_Screens", kScreensSortOrder);
  Transform* root = canvas->transform();
  GameObject* settings = BuildSettingsCanvas();
  // If no settings screen comes back, um->Settings is left empty instead of being read through a
  // null pointer.
  um->Settings = settings ? settings->GetComponent<SettingsCanvas>() : nullptr;

  // The order of these calls is the drawing order: the banner comes first and lies under the
  // panels, the popups lie over the panels, and the share preview comes last so that it covers the
  // result card it is opened from.
  BuildFeedback(root);
  BuildCompleted(um, root, um->Settings.get());
  BuildFailed(um, root);
  BuildPause(um, root);
  BuildPopups(um, root);
  BuildSharePreview(um, root);
  BuildPauseButton(um);

  // Set after the video buttons are built. That works because their click handlers read um->ET
  // when they are pressed and skip the counter while it is empty.
  um->ET = um->gameObject()->AddComponent<Extra_Tracking>();
}

}  // namespace game
