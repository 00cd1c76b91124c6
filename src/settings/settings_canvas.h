// SettingsCanvas: opens and closes the settings screen and fills its profile section. The back
// key (Escape) closes it. Until the game-services sign-in exists the player is a guest and the
// sign-in button explains, in the player's language, that signing in is not available yet.
#pragma once

#include <string>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class SettingsCanvas : public qf::Component {
 public:
  qf::Ref<qf::GameObject> CanvasSettings;
  qf::Ref<qf::GameObject> ButtonLogin, ButtonAchievements, ButtonLeaderboard;
  qf::Ref<qf::Image> Im_Player;
  qf::Ref<qf::Text> T_Name;
  qf::SpritePtr DefaultSprite;
  qf::Ref<qf::GameObject> PopupGPGS;
  qf::Ref<qf::Text> T_Popup;

  // The sign-in state shown in the profile section; a guest until sign-in arrives.
  bool IsLoggedIn = false;
  std::string PlayerName;  // empty: the guest name in the current language (text 69)

  void Start() override;
  void Update() override;

  void OpenSettings();
  void CloseSettings();
  void OnLoginClick();
  void OnAchievementsClick();
  void OnLeaderboardClick() {}
  void ManageSaves() {}
  void ClosePopup();
  void UpdateProfileSection();

  bool isOpen() const { return CanvasSettings && CanvasSettings->activeSelf(); }
};

}  // namespace game
