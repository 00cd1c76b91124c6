// Level_Button_Detail: one level button of the level list. It locks by "Levels_Played", hides
// itself beyond the level total, shows the best record of the selected mode and, once, the
// new-record effect set in that mode. A press on an open button starts the level.
#pragma once

#include <string>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class Main_Menu_UI;

class Level_Button_Detail : public qf::Component {
 public:
  int Level_Number = 1;
  qf::Ref<qf::Button> B;
  qf::Ref<qf::Text> T;
  qf::Ref<qf::Text> T_Best;
  qf::Ref<Main_Menu_UI> MMU;
  qf::Ref<qf::CanvasGroup> CG;

  void Awake() override;
  void UpdateButton();
  void OnClick();

  bool isLocked() const { return locked_; }

  // Best time as shown on a button: "mm : ss" (no leading zero from 10 minutes), or the
  // placeholder when there is none.
  static std::string FormatBestTime(float seconds);
  // Best shot count: label + " : 07", label + " : 12", or "--" when there is none.
  static std::string FormatBestShots(int shots, const std::string& label);

 private:
  void KeepChecking();
  void ShowRecordEffect();
  int BestShots = 0;
  float BestTime = 0.0f;
  int BestMinutes = 0, BestSeconds = 0, BestMiliSeconds = 0;
  std::string Showminutes = "--", ShowSeconds = "--", ShowMiliSeconds = "--";
  bool locked_ = false;
  bool hooked_ = false;
};

}  // namespace game
