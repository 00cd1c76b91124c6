// Main_Menu_UI: the main menu on the menu scene's main camera: the play / store / exit buttons,
// the game-mode switch (fixed shots or time trial, which is bought once for coins) and the start
// of a level from the level list.
#pragma once

#include <string>

#include "flow/level_panel_selection.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class PhotonMultiplayerManager;
class MoreGames_Manager;

class Main_Menu_UI : public qf::Component {
 public:
  static constexpr int kTimeTrialPrice = 750;

  qf::Ref<qf::GameObject> Panel_Main_Menu;
  qf::Ref<qf::GameObject> Panel_Level_Selection;
  qf::SpritePtr SLocked;
  qf::SpritePtr SUnlocked;
  qf::Ref<qf::GameObject> ButtonFixedShots;
  qf::Ref<qf::GameObject> ButtonTimeTrial;
  PhotonMultiplayerManager* PMM = nullptr;
  qf::Ref<Level_Panel_Selection> LPS;
  MoreGames_Manager* MGM = nullptr;
  static inline bool NextMatchRequested = false;
  std::string HarrowgatePage = "https://play.google.com/store/apps/details?id=com.quillfen.harrowgate";

  void Start() override;

  void On_Play_Clicked();
  void On_Multiplayer_Clicked();
  void On_Store_Clicked();
  void OnStore_LevelSelection();
  void On_Main_Menu_Clicked();
  void OpenSettings();
  void On_More_Games_Clicked(const std::string& Location);
  void OnExitButton_Clicked();
  void On_Exit_No();
  void On_Exit_Clicked();
  void OpenHarrowgate();
  void SetFixedShotsMode(bool FromStart);
  void SetTimeTrialMode(bool FromStart);
  // Buys time trial for kTimeTrialPrice coins; refused (false) when the wallet is short.
  bool OnClickYES();
  void On_Level_Number_Clicked(int Level_Number);

 private:
  void ShowLevelList(bool show);
  void RefreshButtons();
};

}  // namespace game
