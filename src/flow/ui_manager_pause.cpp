// UI_Manager: pause and resume, the settings buttons, the connectivity probe and the link buttons.
#include "flow/ui_manager.h"
#include "flow/ui_manager_util.h"
#include "gameplay/input_control.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/system_opener.h"
#include "platform/services/web_request.h"
#include "playerdata/player_keys.h"
#include "services/game_settings.h"
#include "services/global_share.h"
#include "services/more_games_manager.h"
#include "settings/settings_canvas.h"

namespace game {
using namespace qf;
using namespace ui_manager_util;

// Pausing is refused outside GamePlay, so a second press does nothing. A paused match takes the
// same ScreenType that a match result uses, which is why that one value blocks pausing in both
// cases.
void UI_Manager::On_Click_Pause() {
  if (ScreenType != Screen_Type::GamePlay) return;  // results and an open pause menu stay as they are
  Show(Panel_Gizmos, false);
  // The stored game type picks the menu; only the single-player branch stops the clock, because
  // the other phone plays on during a match.
  if (PlayerPrefs::GetInt(kGameType, 0) != 0) {
    // A match keeps running under its menu.
    ScreenType = Screen_Type::Multiplayer;
    Show(Panel_Pause, false);
    Show(PauseMenu_MP, true);
  } else {
    ScreenType = Screen_Type::Pause;
    Time::SetTimeScale(0.0f);
    Show(Panel_Pause, true);
    Show(PauseMenu_MP, false);
  }
  Show(Panel_In_Game_UI, false);
}

void UI_Manager::On_Click_Resume() {
  // Multiplayer is accepted next to Pause because On_Click_Pause leaves a paused match in that
  // state.
  if (ScreenType != Screen_Type::Pause && ScreenType != Screen_Type::Multiplayer) return;
  SetButtonSides();
  ScreenType = Screen_Type::GamePlay;
  Show(Panel_Gizmos, true);
  Time::SetTimeScale(1.0f);
  // Both menus are hidden whichever one was open, so resuming need not look up the game type
  // again.
  Show(Panel_Pause, false);
  Show(PauseMenu_MP, false);
  Show(Panel_In_Game_UI, true);
  // Instructions are checked again only if the ball is asleep, that is, at rest; a ball paused in
  // mid-roll skips this.
  if (IC && IC->BallR && IC->BallR->IsSleeping()) IC->CheckForInsrutionsAfterPause();
}

void UI_Manager::OpenSettingsScreen() {
  if (Settings) Settings->OpenSettings();
}

void UI_Manager::OnSettings_Click() { OpenSettingsScreen(); }
void UI_Manager::OnSettings_Click_LevelFinish() { OpenSettingsScreen(); }
void UI_Manager::OnSettings_Click_LevelFail() { OpenSettingsScreen(); }

void UI_Manager::On_ShotsPopup_Open() { AnalyticsManager::LogEvent_GA("Multiplayer", "Get_More_Shots", "Popup_Opened"); }
void UI_Manager::On_ShotsPopup_Close() { AnalyticsManager::LogEvent_GA("Multiplayer", "Get_More_Shots", "Popup_Closed"); }

// Waits in real time, so a pause with time scale zero does not hold the probe up.
// CheckForRateUsPopup reads the resulting HasInternetConnection.
Routine UI_Manager::CheckInternet() {
  co_await WaitForSecondsRealtime(5.0f);
  if (ProbeAddress.empty()) ProbeAddress = GameSettings::Load().connectivityUrl;
  if (ProbeAddress.empty()) {
    // No address set: nothing leaves the machine and the level plays offline.
    HasInternetConnection = false;
    probeFinished_ = true;
    co_return;
  }
  WebRequestOptions o;
  // Eight seconds for the request, four of them at most for connecting, and a reply limit of 64 *
  // 1024 = 65536 bytes.
  o.timeoutMs = 8000;
  o.connectTimeoutMs = 4000;
  o.maxBytes = 64u << 10;
  WebRequestPtr request = WebRequest::Get(ProbeAddress, o);
  co_await request;
  // A missing request object counts as offline, as does any error text.
  HasInternetConnection = request && request->error.empty() && request->result != WebResult::ConnectionError &&
                          request->result != WebResult::DataError;
  // Set after HasInternetConnection, as on the early return above, so the flag never announces an
  // answer that is not yet stored.
  probeFinished_ = true;
  if (!HasInternetConnection) Debug::Log("connectivity probe: no network (" + (request ? request->error : std::string()) + ")");
}

void UI_Manager::On_Click_More_Games(const std::string& Location) {
  AnalyticsManager::LogEvent_GA("Promotion_Clicks", "MoreGames", Location);
  if (MGM) MGM->OnMG_Click();
}

void UI_Manager::OpenHarrowgate() {
  if (HarrowgateStoreUrl.empty()) {
    Debug::Log("sister game: no store page set");
    return;
  }
  SystemOpener::Open(HarrowgateStoreUrl);
}

void UI_Manager::CaptureScreenshot() {
  if (GS) GS->PrepareScreenshot();
}

}  // namespace game
