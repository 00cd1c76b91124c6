/*
 * Runs the store screen: four sections for balls, course skins, power-ups and flags, with the
 * balls split into seven category tabs. For balls, skins and flags a Current value is the item on
 * show and a Selected value the one in use; browsing moves the first, and a select click copies it
 * to the second and stores it. Purchases go through CoinWallet, which writes the price and the
 * item in one save, and a bought ball or skin is selected at once. Balls are numbered from 1 in
 * the stored keys and SelectedBall but from 0 in CurrentBall and the category lists.
 */
#include "store/store_script.h"

#include <algorithm>

#include "course/course_skins.h"
#include "flow/loading_manager.h"
#include "gameplay/flags_container.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "playerdata/player_keys.h"
#include "playerdata/achievement_holder.h"
#include "playerdata/save_game_manager.h"
#include "services/analytics_manager.h"
#include "services/more_games_manager.h"
#include "settings/settings_canvas.h"
#include "store/coin_wallet.h"

namespace game {
using namespace qf;
using Cat = Store_Script::Balls_Category;

namespace {

// OpenTab pairs this list by position with its arrays of images and labels, so the order must be
// the same in all three.
constexpr Cat kAllCategories[] = {Cat::Country, Cat::Special, Cat::Colors, Cat::Others, Cat::Sports, Cat::Nature, Cat::Animal};

void Show(const Ref<GameObject>& go, bool on) {
  // Acts only on a real change, so the repeated refreshes do not set a state an object already
  // has.
  if (go && go->activeSelf() != on) go->SetActive(on);
}

void SetText(const Ref<Text>& t, const std::string& s) {
  if (t) t->text = s;
}

// One step on over 0..count-1, wrapping both ways.
int Wrap(int value, int step, int count) {
  // Adding count before the second remainder handles the negative result C++ gives: with 5 items,
  // 0 and step -1 give -1, then 4, and 4 with step 1 gives 0. An empty list returns 0, since a
  // remainder by 0 is undefined.
  if (count <= 0) return 0;
  return ((value + step) % count + count) % count;
}

void SetTexture(const Ref<Renderer>& r, std::shared_ptr<Texture> tex) {
  // A null texture leaves the one on show in place.
  if (r && tex) r->material()->mainTexture = std::move(tex);
}

}  // namespace

// Casting const away picks the other overload, so the switch exists once; the result is handed out
// as const again.
const std::vector<int>& Store_Script::IdsOf(Cat c) const { return const_cast<Store_Script*>(this)->IdsOf(c); }

std::vector<int>& Store_Script::IdsOf(Cat c) {
  switch (c) {
    case Cat::Country: return IDs_Country;
    case Cat::Special: return IDs_Special;
    case Cat::Colors: return IDs_Colors;
    case Cat::Others: return IDs_Others;
    case Cat::Sports: return IDs_Sports;
    case Cat::Nature: return IDs_Nature;
    case Cat::Animal: return IDs_Animal;
  }
  // Reached only by a value outside the enum; CursorOf falls back to the same category, so list
  // and cursor still match.
  return IDs_Colors;
}

// A cursor is a place in the category's list, not a ball number: with IDs_Country = {3, 7, 9} a
// cursor of 1 means ball 7. Each tab has its own, so it reopens where the player left it.
int& Store_Script::CursorOf(Cat c) {
  switch (c) {
    case Cat::Country: return CurrentCountryBall;
    case Cat::Special: return CurrentSpecialBall;
    case Cat::Colors: return CurrentColorBall;
    case Cat::Others: return CurrentsOtherBall;
    case Cat::Sports: return CurrentSportsBall;
    case Cat::Nature: return CurrentNatureBall;
    case Cat::Animal: return CurrentAnimalBall;
  }
  return CurrentColorBall;
}

int Store_Script::BallPrice(Cat c) const {
  switch (c) {
    case Cat::Country: return PriceBall_Countr;
    case Cat::Special: return PriceBall_Special;
    case Cat::Colors: return PriceBall_Colors;
    case Cat::Others: return PriceBall_Others;
    // Sports balls have no price because Start marks them all as owned.
    case Cat::Sports: return 0;
    case Cat::Nature: return PriceBall_Nature;
    case Cat::Animal: return PriceBall_Animal;
  }
  return 0;
}

int Store_Script::TotalFlags() const { return FC ? static_cast<int>(FC->Flags.size()) : 0; }

void Store_Script::Start() {
  if (!SC) SC = gameObject()->engine()->FindObjectOfType<Skins_Container>();
  if (!FC) FC = gameObject()->engine()->FindObjectOfType<FlagsContainer>();
  int balls = SC ? SC->ballCount() : 0;
  // The category lists, from the skin table when the scene gave none.
  if (SC && IDs_Country.empty() && IDs_Special.empty() && IDs_Colors.empty() && IDs_Others.empty() && IDs_Sports.empty() &&
      IDs_Nature.empty() && IDs_Animal.empty()) {
    // Bounded by both the ball count and the category table, which may be shorter. The ids are
    // pushed in rising order and count from 0.
    for (int i = 0; i < balls && i < static_cast<int>(SC->BallCategory.size()); ++i) {
      Cat c = SC->BallCategory[i];
      IdsOf(c).push_back(i);
    }
  }
  TotalCountryBalls = static_cast<int>(IDs_Country.size());
  TotalSpecialBalls = static_cast<int>(IDs_Special.size());
  TotalColorBalls = static_cast<int>(IDs_Colors.size());
  TotalOtherBalls = static_cast<int>(IDs_Others.size());
  TotalSportsBalls = static_cast<int>(IDs_Sports.size());
  TotalNatureBalls = static_cast<int>(IDs_Nature.size());
  TotalAnimalBalls = static_cast<int>(IDs_Animal.size());
  TotalTracks = SC ? SC->trackCount() : 0;

  // The first ball, the Sports balls and course skin 0 are always owned.
  PlayerPrefs::SetInt(BallStatusKey(1), 1);
  // The list counts from 0 and the status keys from 1, so ball 4 of the list is stored under key
  // number 5.
  for (int i : IDs_Sports) PlayerPrefs::SetInt(BallStatusKey(i + 1), 1);
  PlayerPrefs::SetInt(IsPurchaseTrackKey(0), 1);
  PlayerPrefs::Save();

  SelectedBall = PlayerPrefs::GetInt(kSelectedBall, kSelectedBallDefault);
  // An unusable number falls back to the first ball: with 20 balls both 0 and 21 become 1. Without
  // a skin table only 1 is accepted.
  if (SelectedBall < 1 || SelectedBall > std::max(1, balls)) SelectedBall = 1;
  CurrentBall = SelectedBall - 1;
  // Here a number out of range moves to the nearest end: with 12 skins a stored 15 becomes 11. The
  // inner max keeps the upper bound at 0 when there are no skins, as std::clamp needs a bound not
  // below the lower one.
  SelectedTrack = CurrentTrack = std::clamp(PlayerPrefs::GetInt(kSelectedTrack, 0), 0, std::max(0, TotalTracks - 1));
  SelectedFlag = CurrentFlag = std::clamp(PlayerPrefs::GetInt(kSelectedFlag, 0), 0, std::max(0, TotalFlags() - 1));

  // Open on the tab of the ball in use, showing it.
  Cat cat = SC && CurrentBall < static_cast<int>(SC->BallCategory.size()) ? SC->BallCategory[CurrentBall] : Cat::Colors;
  const auto& ids = IdsOf(cat);
  auto it = std::find(ids.begin(), ids.end(), CurrentBall);
  // Must be set before OpenTab, which takes CurrentBall from the cursor; otherwise the screen
  // would open on another ball of the tab. A ball missing from its list starts the tab at 0.
  CursorOf(cat) = it == ids.end() ? 0 : static_cast<int>(it - ids.begin());
  OpenSection(0);
  OpenTab(cat);
  // Counted after the free items are written, so they are included in the totals the achievements
  // below are based on.
  CountOwned();
  if (AchievementManager* am = AchievementHolder::Manager()) {
    am->SubmitAchievement_FirstOpen_Store();
    // Something beyond the free ball or course skin counts as a first purchase.
    if (TotalBallsPurchased >= 2) am->SubmitAchievement_BallSkinPurchase_First();
    if (TotalTrackPurchased >= 2) am->SubmitAchievement_TrackSkinPurchase_First();
  }
  CheckAllOwned();
}

void Store_Script::CheckAllOwned() {
  AchievementManager* am = AchievementHolder::Manager();
  if (!am) return;
  // Works on the counters alone, so they have to be raised or recounted before this is called.
  if (SC && TotalBallsPurchased >= SC->ballCount()) am->SubmitAchievement_BallSkinPurchase_All();
  if (TotalTrackPurchased >= TotalTracks) am->SubmitAchievement_TrackSkinPurchase_All();
}

void Store_Script::CountOwned() {
  TotalBallsPurchased = 0;
  int balls = SC ? SC->ballCount() : 0;
  // The comparison adds 1 for an owned ball and 0 for any other. This full recount runs in Start;
  // later purchases only raise the counters by one.
  for (int n = 1; n <= balls; ++n) TotalBallsPurchased += PlayerPrefs::GetInt(BallStatusKey(n), 0) == 1;
  TotalTrackPurchased = 0;
  for (int n = 0; n < TotalTracks; ++n) TotalTrackPurchased += PlayerPrefs::GetInt(IsPurchaseTrackKey(n), 0) == 1;
}

// --- sections and tabs ----------------------------------------------------------------------

void Store_Script::OpenSection(int which) {
  // Section number, array position and switch case below all use the same order: balls, course
  // skins, power-ups, flags.
  const Ref<GameObject>* roots[] = {&SectionBall, &SectionTrack, &SectionPowerups, &SectionFlag};
  const Ref<Text>* texts[] = {&TextHeader_Balls, &TextHeader_Tracks, &TextHeader_Powerups, &TextHeader_Flags};
  const Ref<Image>* images[] = {&ImHeader_Balls, &ImHeader_Tracks, &ImHeader_Powerups, &ImHeader_Flags};
  for (int i = 0; i < 4; ++i) {
    bool on = i == which;
    Show(*roots[i], on);
    if (*texts[i]) (*texts[i])->color = on ? ColText_Selected : ColText_NotSelected;
    if (*images[i]) {
      // The sprite changes only when both states have one, so a header cannot get stuck with the
      // wrong picture; the tint is set either way.
      if (S_Selected && S_NotSelected) (*images[i])->sprite = on ? S_Selected : S_NotSelected;
      (*images[i])->color = on ? ColIm_Selected : ColIm_NotSelected;
    }
  }
  // The section just opened is drawn afresh, so it shows the stock, ownership and selection as
  // they are now.
  switch (which) {
    case 0: ShowBall(); break;
    case 1: ShowTrack(); break;
    case 2:
      Check_Laser();
      Check_Stops();
      Check_Jump();
      break;
    case 3:
      AnalyticsManager::LogEvent_GA("Flags", "Tab_Selected", "Clicked");
      ShowFlag();
      break;
  }
}

void Store_Script::SelectSection_Ball() { OpenSection(0); }
void Store_Script::SelectSection_Track() { OpenSection(1); }
void Store_Script::SelectSection_Powerup() { OpenSection(2); }
void Store_Script::SelectSection_Flags() { OpenSection(3); }

void Store_Script::OpenTab(Cat c) {
  const Ref<Image>* images[] = {&Im_Country, &Im_Special, &Im_Colors, &Im_Others, &Im_Sports, &Im_Nature, &Im_Animal};
  const Ref<Text>* texts[] = {&T_Country, &T_Special, &T_Colors, &T_Others, &T_Sports, &T_Nature, &T_Animal};
  for (int i = 0; i < 7; ++i) {
    bool on = kAllCategories[i] == c;
    if (*images[i]) {
      if (S_Selected && S_NotSelected) (*images[i])->sprite = on ? S_Selected : S_NotSelected;
      (*images[i])->color = on ? ColIm_Selected : ColIm_NotSelected;
    }
    if (*texts[i]) (*texts[i])->color = on ? ColText_Selected : ColText_NotSelected;
  }
  BallCategory = c;
  const auto& ids = IdsOf(c);
  // The clamp guards against a cursor past the end of a shorter list. An empty category keeps the
  // ball shown before.
  if (!ids.empty()) CurrentBall = ids[std::clamp(CursorOf(c), 0, static_cast<int>(ids.size()) - 1)];
  ShowBall();
}

void Store_Script::Tab_Country() { OpenTab(Cat::Country); }
void Store_Script::Tab_Special() { OpenTab(Cat::Special); }
void Store_Script::Tab_Colors() { OpenTab(Cat::Colors); }
void Store_Script::Tab_Others() { OpenTab(Cat::Others); }
void Store_Script::Tab_Sports() { OpenTab(Cat::Sports); }
void Store_Script::Tab_Nature() { OpenTab(Cat::Nature); }
void Store_Script::Tab_Animal() { OpenTab(Cat::Animal); }

// --- balls ----------------------------------------------------------------------------------

void Store_Script::Browse(int step) {
  const auto& ids = IdsOf(BallCategory);
  if (ids.empty()) return;
  // A reference, so the step is remembered for this tab: with {3, 7, 9} and cursor 2 a step of 1
  // wraps to cursor 0 and shows ball 3.
  int& cursor = CursorOf(BallCategory);
  cursor = Wrap(cursor, step, static_cast<int>(ids.size()));
  CurrentBall = ids[cursor];
  ShowBall();
}

void Store_Script::OnClick_Next_Ball() { Browse(1); }
void Store_Script::OnClick_Previous_Ball() { Browse(-1); }

void Store_Script::ShowBall() {
  if (SC) {
    SetTexture(Ball_Renderer, SC->BallTexture(CurrentBall));
    if (BallMesh) BallMesh->SetMesh(SC->BallMesh(CurrentBall));
    if (CurrentBall >= 0 && CurrentBall < SC->ballCount()) SetText(TextBallName, SC->BallNames[CurrentBall]);
  }
  // The two count differently: CurrentBall 4 is in use when SelectedBall is 5.
  bool selected = CurrentBall + 1 == SelectedBall;
  bool owned = PlayerPrefs::GetInt(BallStatusKey(CurrentBall + 1), 0) == 1;
  // Exactly one of the three buttons shows: in use, owned but not in use, or for sale. Being in
  // use wins over the ownership key.
  Show(Button_BallSelected, selected);
  Show(Button_BallSelect, !selected && owned);
  Show(Button_BallPurchase, !selected && !owned);
  bool forSale = !selected && !owned;
  // The price comes from the open tab, not from the ball, so BallCategory has to be the category
  // that CurrentBall was taken from.
  SetText(TextStatus_Ball, forSale ? std::to_string(BallPrice(BallCategory)) : "");
  if (TextStatus_Ball) Show(Ref<GameObject>(TextStatus_Ball->gameObject()), forSale);
  Show(LockBall, forSale);
}

void Store_Script::OnClick_Purchase_Ball() {
  int n = CurrentBall + 1;
  if (PlayerPrefs::GetInt(BallStatusKey(n), 0) == 1) return;  // owned already: nothing to pay for
  // The ownership key is written inside the purchase, so that it falls under the same save as the
  // coins. On refusal neither has changed.
  if (!CoinWallet::Purchase(BallPrice(BallCategory), [n] { PlayerPrefs::SetInt(BallStatusKey(n), 1); })) {
    RefusePurchase("GolfBall_Purchase");
    return;
  }
  if (SC && CurrentBall < SC->ballCount()) AnalyticsManager::LogEvent_GA("Skins_In_Store", "Golf_Balls", SC->BallNames[CurrentBall]);
  // Raised before CheckAllOwned, which would otherwise miss the ball that completes the
  // collection.
  ++TotalBallsPurchased;
  if (AchievementManager* am = AchievementHolder::Manager()) am->SubmitAchievement_BallSkinPurchase_First();
  CheckAllOwned();
  // Passes the ownership check there because the purchase has already written the key.
  OnClick_Select_Ball();
}

void Store_Script::OnClick_Select_Ball() {
  // Only an owned ball can be put to use.
  if (PlayerPrefs::GetInt(BallStatusKey(CurrentBall + 1), 0) != 1) return;
  // Stored counting from 1, the way Start reads it back.
  SelectedBall = CurrentBall + 1;
  PlayerPrefs::SetInt(kSelectedBall, SelectedBall);
  PlayerPrefs::Save();
  SaveGame_Manager::RequestFromScene();
  ShowBall();
}

// --- course skins ---------------------------------------------------------------------------

void Store_Script::ShowTrack() {
  if (SC)
    for (const Ref<Renderer>* r : {&R1, &R2, &R3, &R4}) SetTexture(*r, SC->TrackTexture(CurrentTrack));
  SetText(TextTrackName, CourseSkinName(CurrentTrack));
  bool selected = CurrentTrack == SelectedTrack;
  bool owned = PlayerPrefs::GetInt(IsPurchaseTrackKey(CurrentTrack), 0) == 1;
  bool forSale = !selected && !owned;
  Show(Button_TrackSelected, selected);
  Show(Button_TrackSelect, !selected && owned);
  Show(Button_TrackPurchase, forSale);
  SetText(TextStatus_Track, forSale ? std::to_string(PriceTrack) : "");
  if (TextStatus_Track) Show(Ref<GameObject>(TextStatus_Track->gameObject()), forSale);
  Show(LockTrack, forSale);
}

void Store_Script::OnClick_Next_Track() {
  // With no skins at all Wrap gives 0, so the index never goes negative.
  CurrentTrack = Wrap(CurrentTrack, 1, TotalTracks);
  ShowTrack();
}

void Store_Script::OnClick_Previous_Track() {
  CurrentTrack = Wrap(CurrentTrack, -1, TotalTracks);
  ShowTrack();
}

void Store_Script::OnClick_Purchase_Track() {
  int n = CurrentTrack;
  // Prevents paying twice for the same skin. Unlike balls, skins count from 0 in their keys as
  // well, so no shift is needed.
  if (PlayerPrefs::GetInt(IsPurchaseTrackKey(n), 0) == 1) return;
  if (!CoinWallet::Purchase(PriceTrack, [n] { PlayerPrefs::SetInt(IsPurchaseTrackKey(n), 1); })) {
    RefusePurchase("GolfCourse_Purchase");
    return;
  }
  // The reported name counts from 1: skin 0 is logged as Skin_1.
  AnalyticsManager::LogEvent_GA("Skins_In_Store", "Golf_Course", "Skin_" + std::to_string(CurrentTrack + 1));
  ++TotalTrackPurchased;
  if (AchievementManager* am = AchievementHolder::Manager()) am->SubmitAchievement_TrackSkinPurchase_First();
  CheckAllOwned();
  OnClick_Select_Track();
}

void Store_Script::OnClick_Select_Track() {
  // Keeps a skin that is only being looked at from being put to use, whichever way this is called.
  if (PlayerPrefs::GetInt(IsPurchaseTrackKey(CurrentTrack), 0) != 1) return;
  SelectedTrack = CurrentTrack;
  PlayerPrefs::SetInt(kSelectedTrack, SelectedTrack);
  PlayerPrefs::Save();
  SaveGame_Manager::RequestFromScene();
  ShowTrack();
}

// --- flags ----------------------------------------------------------------------------------

void Store_Script::ShowFlag() {
  if (FC) SetTexture(R_Flag, FC->Flag(CurrentFlag));
  // Flags have no price and no ownership key, so there are just two states and OnSelect_Flag needs
  // no check.
  bool selected = CurrentFlag == SelectedFlag;
  Show(ButtonSelectFlag, !selected);
  Show(TextSelected, selected);
}

void Store_Script::OnNext_Flag() {
  CurrentFlag = Wrap(CurrentFlag, 1, TotalFlags());
  ShowFlag();
}

void Store_Script::OnPrevious_Flag() {
  CurrentFlag = Wrap(CurrentFlag, -1, TotalFlags());
  ShowFlag();
}

void Store_Script::OnSelect_Flag() {
  SelectedFlag = CurrentFlag;
  PlayerPrefs::SetInt(kSelectedFlag, SelectedFlag);
  PlayerPrefs::Save();
  AnalyticsManager::LogEvent_GA("Flags", "Selected", "Flag_" + std::to_string(CurrentFlag + 1));
  ShowFlag();
}

// --- power-ups ------------------------------------------------------------------------------

void Store_Script::RefreshCounter(const char* key, const Ref<GameObject>& counter, const Ref<GameObject>& plus,
                                  const Ref<Text>& text) {
  int stock = PlayerPrefs::GetInt(key, 0);
  // With no stock the plus sign takes the counter's place; the number is still written to the
  // hidden text.
  Show(counter, stock != 0);
  Show(plus, stock == 0);
  SetText(text, std::to_string(stock));
}

void Store_Script::Check_Laser() { RefreshCounter(kTotalLasers, ImCounterLaser, ImPlusLaser, TextCounterLaser); }
void Store_Script::Check_Stops() { RefreshCounter(kTotalStops, ImCounterStops, ImPlusStops, TextCounterStops); }
void Store_Script::Check_Jump() { RefreshCounter(kTotalJumps, ImCounterJump, ImPlusJump, TextCounterJump); }

void Store_Script::BuyPowerup(const char* key, int price, const char* label) {
  // The stock is read when the grant runs, so the new unit is added to the current count: 2
  // becomes 3. The captured key pointer is used only during this call.
  if (!CoinWallet::Purchase(price, [key] { PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + 1); })) {
    RefusePurchase("PowerUps_Purchase");
    return;
  }
  AnalyticsManager::LogEvent_GA("PowerUps_Purchased", "From_Store", label);
  if (AchievementManager* am = AchievementHolder::Manager()) am->SubmitAchievement_PowerUpPurchase_Incremental();
  SaveGame_Manager::RequestFromScene();
}

void Store_Script::Buy_Laser() {
  BuyPowerup(kTotalLasers, PriceLaser, "Aim_Laser");
  // Runs after a refusal too, where it just shows the unchanged stock again.
  Check_Laser();
}

void Store_Script::Buy_Stops() {
  BuyPowerup(kTotalStops, PriceStops, "Stop_Ball");
  Check_Stops();
}

void Store_Script::Buy_Jump() {
  BuyPowerup(kTotalJumps, PriceJump, "Jump_Ball");
  Check_Jump();
}

void Store_Script::RefusePurchase(const char* what) {
  AnalyticsManager::LogEvent_GA("Popups", "Not_Enough_Coins", what);
  Show(Popup_Coins, true);
}

// --- leaving --------------------------------------------------------------------------------

void Store_Script::OnClick_MainMenu() {
  // Both ways out load the same level with the same arguments; Level_Request is what tells them
  // apart, so it is set before the load is asked for.
  Level_Request = false;
  if (Loading_Manager* lm = Loading_Manager::Instance()) lm->Load_Level(1, 0.1f, false, false);
  AnalyticsManager::LogEvent_GA("Button_Clicks", "Store", "Main_Menu");
}

void Store_Script::OnClick_Play() {
  // Saved before the load is requested, so the choice is already stored when the next scene
  // starts.
  PlayerPrefs::SetInt(kGameType, 0);
  PlayerPrefs::Save();
  Level_Request = true;
  if (Loading_Manager* lm = Loading_Manager::Instance()) lm->Load_Level(1, 0.1f, false, false);
  AnalyticsManager::LogEvent_GA("Button_Clicks", "Store", "Level_Selection");
}

void Store_Script::OnClick_Settings() {
  if (Settings) Settings->OpenSettings();
}

void Store_Script::On_More_Games_Clicked(const std::string& EventName) {
  AnalyticsManager::LogEvent_GA("Promotion_Clicks", "MoreGames", EventName);
  if (MGM) MGM->OnMG_Click();
}

}  // namespace game
