// UI_Manager: the result and pause buttons, and the continuation that reloads the course or
// leaves it. Every handler records which button was pressed, logs where the player came from and
// goes on at once (on the phone this waited for an interstitial to close).
#include "flow/loading_manager.h"
#include "flow/ui_manager.h"
#include "flow/ui_manager_util.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;
using namespace ui_manager_util;

void UI_Manager::ClickFromScreen(Button_Clicked which, const char* destination, const char* finishValue) {
  ButtonClicked = which;
  std::string label = LevelLabel(Selected_Level);
  switch (ScreenType) {
    case Screen_Type::LevelFail:
      AnalyticsManager::LogEvent_GA("Leaving_GamePlay", std::string("From_LevelFail_To_") + destination, label);
      break;
    case Screen_Type::Pause:
      AnalyticsManager::LogEvent_GA("Leaving_GamePlay", std::string("From_Pause_To_") + destination, label);
      break;
    case Screen_Type::LevelComplete:
      if (finishValue) AnalyticsManager::LogEvent_GA("Button_Clicks", "Level_Finish", finishValue);
      break;
    default: break;
  }
  OnAdClosed();
}

void UI_Manager::On_Click_Restart() { ClickFromScreen(Button_Clicked::Restart, "Restart", "Restart"); }
void UI_Manager::On_Click_Restart_TimeTrial() { ClickFromScreen(Button_Clicked::Restart_LvlFinish, "Restart", nullptr); }
void UI_Manager::On_Click_Main_Menu() { ClickFromScreen(Button_Clicked::MainMenu, "MainMenu", "Main_Menu"); }
void UI_Manager::On_Click_Store() { ClickFromScreen(Button_Clicked::Store, "Store", "Store"); }

void UI_Manager::On_Click_Restart_Play_TimeTrial() {
  ButtonClicked = Button_Clicked::PlayTimeTrial;
  OnAdClosed();
}

void UI_Manager::On_Click_Next_Level() {
  ButtonClicked = Button_Clicked::NextLevel;
  AnalyticsManager::LogEvent_GA("Button_Clicks", "Level_Finish", "Next");
  OnAdClosed();
}

void UI_Manager::OnAdClosed() {
  if (ButtonClicked == Button_Clicked::PlayTimeTrial) return;
  // One leaving per scene: a second tap while the loading screen comes up changes nothing.
  if (leaving_) return;
  leaving_ = true;
  Show(Panel_Gizmos, false);
  Time::SetTimeScale(1.0f);
  int course = SceneManager::GetActiveScene().buildIndex - 1;
  switch (ButtonClicked) {
    case Button_Clicked::Restart:
    case Button_Clicked::Restart_LvlFinish: LoadScene(course, 0.5f, true, true); break;
    case Button_Clicked::NextLevel:
      if (Selected_Level >= MaxLevels) {
        LoadScene(1, 0.1f, false, true);
      } else {
        PlayerPrefs::SetInt(kSelectedLevel, Selected_Level + 1);
        PlayerPrefs::Save();
        LoadScene(course, 0.5f, true, true);
      }
      break;
    case Button_Clicked::MainMenu: LoadScene(1, 0.1f, false, true); break;
    case Button_Clicked::Store: LoadScene(2, 0.1f, false, true); break;
    case Button_Clicked::MainMenuMultiplayer: LoadScene(1, 2.0f, false, true); break;
    case Button_Clicked::PlayTimeTrial: break;
  }
}

void UI_Manager::LoadScene(int levelNumber, float delay, bool showBlack, bool showTip) {
  if (Loading_Manager* lm = Loading_Manager::Instance()) {
    lm->Load_Level(levelNumber, delay, showBlack, showTip);
    return;
  }
  // A course opened directly has no loader: load the scene plainly after the same delay.
  StartCoroutine(LoadWithoutLoader(levelNumber + 1, delay));
}

Routine UI_Manager::LoadWithoutLoader(int buildIndex, float delay) {
  co_await WaitForSecondsRealtime(delay);
  Time::SetTimeScale(1.0f);
  SceneManager::LoadScene(buildIndex);
}

}  // namespace game
