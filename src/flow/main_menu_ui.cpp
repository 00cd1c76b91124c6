/*
 * Connects the menu's buttons to stored choices and scene loads. Start picks the visible panel,
 * restores the saved mode and serves a pending next-match request; the handlers afterwards write
 * their choice to PlayerPrefs, which the level tiles and the scene loader read. Mode, game type
 * and selected level therefore have to be stored before the tiles are refreshed or a scene is
 * loaded. Matchmaking is reached through PMM, fetched again on demand while it is null.
 */
#include "flow/main_menu_ui.h"
#include "store/store_script.h"

#include "settings/settings_canvas.h"

#include "flow/detect_exit_button.h"
#include "flow/loading_manager.h"
#include "flow/maximum_level_manager.h"
#include "multiplayer/photon_multiplayer_manager.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"
#include "services/analytics_manager.h"

namespace game {
using namespace qf;

namespace {
// Used for scenes that are not courses: no tip, and the loader uncovers them as soon as they have
// loaded. Without a loader the menu simply stays open.
void Load(int level, float delay) {
  if (Loading_Manager* loader = Loading_Manager::Instance()) loader->Load_Level(level, delay, false, false);
  else Debug::LogWarning("no scene loader; staying in the menu");
}
}  // namespace

void Main_Menu_UI::Start() {
  Detect_Exit_Button::isVisited = true;
  // The power-up lesson is not marked as seen here: every session starts in this menu, so doing
  // so would take the lesson and its free laser from every player.
  if (Store_Script::Level_Request) {
    // The request is cleared as it is served, so the next visit opens on the main panel again.
    Store_Script::Level_Request = false;
    ShowLevelList(true);
  } else {
    ShowLevelList(false);
  }
  // Going through the setter also brings the mode buttons and the level tiles in line with the
  // stored mode.
  if (PlayerPrefs::GetInt(kGameMode, 0) != 0) SetTimeTrialMode(true);
  else SetFixedShotsMode(true);
  if (!PMM) PMM = PhotonMultiplayerManager::Instance();
  // No game-services sign-in exists on this platform yet.
  AnalyticsManager::LogEvent_GA("Google_Play_Services", "Login_Status", "Not_Logged_In");
  if (NextMatchRequested) {
    // This static flag outlives the scene, so it is cleared before the attempt; otherwise each
    // later return to the menu would ask for a match again.
    NextMatchRequested = false;
    if (PMM) PMM->Function_JoinOrCreateRoomAdvance(true);
    else Debug::LogWarning("next match requested but matchmaking is not available");
  }
}

void Main_Menu_UI::ShowLevelList(bool show) {
  if (Panel_Level_Selection) Panel_Level_Selection->SetActive(show);
  if (Panel_Main_Menu) Panel_Main_Menu->SetActive(!show);
}

void Main_Menu_UI::RefreshButtons() {
  if (LPS) LPS->UpdateButtonUI();
}

void Main_Menu_UI::On_Play_Clicked() {
  // Resets the type a multiplayer press may have left at 1, which would make the loader treat the
  // next course as a match.
  PlayerPrefs::SetInt(kGameType, 0);
  PlayerPrefs::Save();
  AnalyticsManager::LogEvent_GA("Button_Clicks", "Main_Menu", "Arcade_Mode");
  ShowLevelList(true);
}

void Main_Menu_UI::On_Multiplayer_Clicked() {
  AnalyticsManager::LogEvent_GA("Button_Clicks", "Main_Menu", "Multiplayer_Mode");
  // Stored before joining because the loader checks this value to decide whether a loaded course
  // must wait for an opponent.
  PlayerPrefs::SetInt(kGameType, 1);
  PlayerPrefs::Save();
  if (!PMM) PMM = PhotonMultiplayerManager::Instance();
  if (PMM) PMM->Function_JoinOrCreateRoomAdvance(false);
  else Debug::LogWarning("matchmaking is not available");
}

void Main_Menu_UI::On_Store_Clicked() {
  AnalyticsManager::LogEvent_GA("Button_Clicks", "Main_Menu", "Store");
  Load(2, 0.1f);
}

void Main_Menu_UI::OnStore_LevelSelection() {
  AnalyticsManager::LogEvent_GA("Button_Clicks", "Level_Selection", "Store");
  Load(2, 0.1f);
}

void Main_Menu_UI::On_Main_Menu_Clicked() {
  AnalyticsManager::LogEvent_GA("Button_Clicks", "Level_Selection", "Back");
  ShowLevelList(false);
}

void Main_Menu_UI::OpenSettings() {
  if (auto* settings = Engine::Current().FindObjectOfType<SettingsCanvas>(true)) settings->OpenSettings();
}

void Main_Menu_UI::On_More_Games_Clicked(const std::string& Location) {
  AnalyticsManager::LogEvent_GA("Promotion_Clicks", "MoreGames", Location);
}

void Main_Menu_UI::OnExitButton_Clicked() { AnalyticsManager::LogEvent_GA("Button_Clicks", "Main_Menu", "Exit_Yes"); }
void Main_Menu_UI::On_Exit_No() { AnalyticsManager::LogEvent_GA("Button_Clicks", "Main_Menu", "Exit_No"); }
void Main_Menu_UI::On_Exit_Clicked() { Application::Quit(); }
void Main_Menu_UI::OpenHarrowgate() { Debug::Log("open store page " + HarrowgatePage); }

void Main_Menu_UI::SetFixedShotsMode(bool FromStart) {
  if (ButtonFixedShots) ButtonFixedShots->SetActive(true);
  if (ButtonTimeTrial) ButtonTimeTrial->SetActive(false);
  // Must come before RefreshButtons: each tile reads the stored mode to choose between best shots
  // and best time.
  PlayerPrefs::SetInt(kGameMode, 0);
  // At start this is the stored mode or the default one: nothing a kill could lose.
  if (!FromStart) PlayerPrefs::Save();
  AnalyticsManager::LogEvent_GA("GameMode_Selection", "Fixed_Shots", "Selected");
  RefreshButtons();
}

void Main_Menu_UI::SetTimeTrialMode(bool FromStart) {
  if (ButtonFixedShots) ButtonFixedShots->SetActive(false);
  if (ButtonTimeTrial) ButtonTimeTrial->SetActive(true);
  PlayerPrefs::SetInt(kGameMode, 1);
  PlayerPrefs::Save();
  RefreshButtons();
  if (!FromStart) AnalyticsManager::LogEvent_GA("GameMode_Selection", "Time_Trial", "Selected");
}

bool Main_Menu_UI::OnClickYES() {
  int credits = PlayerPrefs::GetInt(kCredits, 0);
  // Exactly the price is enough: 750 coins leave 0, 800 leave 50, and 749 are refused with nothing
  // changed.
  if (credits < kTimeTrialPrice) {
    Debug::LogWarning("time trial purchase refused: " + std::to_string(credits) + " coins");
    return false;
  }
  // The payment and the purchase mark are written together before one Save, and only then is the
  // mode switched.
  PlayerPrefs::SetInt(kCredits, credits - kTimeTrialPrice);
  PlayerPrefs::SetInt(kTimeTrialPurchased, 1);
  PlayerPrefs::Save();
  SetTimeTrialMode(false);
  AnalyticsManager::LogEvent_GA("Button_Clicks", "TimeTrial_Purchase", "Purchased");
  return true;
}

void Main_Menu_UI::On_Level_Number_Clicked(int Level_Number) {
  // The course load below is the same for every level, so the number reaches the course through
  // this stored value. It is kept as passed; only the analytics label is clamped.
  PlayerPrefs::SetInt(kSelectedLevel, Level_Number);
  PlayerPrefs::Save();
  int label = Mathf::Clamp(Level_Number, 1, MaximumLevelManager::MaxTotalLevels);
  AnalyticsManager::LogEvent_GA("Level_Selected",
                                PlayerPrefs::GetInt(kGameMode, 0) != 0 ? "TimeTrial_Mode" : "FixedShots_Mode",
                                "Level_" + SimplifyNumber::Simplify(label));
  // The first true marks a course, which sends the loaded scene through the loader's match check
  // and walkthrough; the second shows a tip and so lengthens the wait.
  if (Loading_Manager* loader = Loading_Manager::Instance()) loader->Load_Level(3, 0.1f, true, true);
}

}  // namespace game
