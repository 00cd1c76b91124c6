// SettingsCanvas: opens and closes the settings screen and fills its profile section. A back
// press (Back) closes the topmost popup of the screen, else the screen. When it starts it finds the run's
// GPGS_Manager and hands it the sign-in notice, its text, the sign-in button and the sign-in
// popup; the profile shows GPGS_Manager's name and state. The sign-in button starts a manual
// sign-in; the achievements button opens the achievements list. Without a GPGS_Manager (a scene
// opened on its own) the player stays a guest and the sign-in button says sign-in is unavailable.
#pragma once

#include <string>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class AchievementsScreen;
class GPGS_Manager;
class SignInPopup;

class SettingsCanvas : public qf::Component {
 public:
  qf::Ref<qf::GameObject> CanvasSettings;
  qf::Ref<qf::GameObject> ButtonLogin, ButtonAchievements, ButtonLeaderboard;
  qf::Ref<qf::Image> Im_Player;
  qf::Ref<qf::Text> T_Name;
  qf::SpritePtr DefaultSprite;
  qf::Ref<qf::GameObject> PopupGPGS;
  qf::Ref<qf::Text> T_Popup;
  qf::Ref<GPGS_Manager> GM;
  qf::Ref<SignInPopup> SignIn;
  qf::Ref<AchievementsScreen> Achievements;

  // The sign-in state shown in the profile section (GPGS_Manager's, when there is one).
  bool IsLoggedIn = false;
  std::string PlayerName;  // empty: the guest name in the current language (text 69)

  void Start() override;
  void Back();

  void OpenSettings();
  void CloseSettings();
  void OnLoginClick();
  void OnAchievementsClick();
  void OnLeaderboardClick();  // a log line until a leaderboard exists
  void ManageSaves() {}
  void ClosePopup();
  void UpdateProfileSection();

  bool isOpen() const { return CanvasSettings && CanvasSettings->activeSelf(); }
};

}  // namespace game
