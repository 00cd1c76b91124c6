// Level_Panel_Selection: the level list; refreshes all its level buttons at once and, each time
// it opens, scrolls so the newest open level is in view.
#pragma once

#include <vector>

#include "flow/level_button_detail.h"

namespace game {

class Level_Panel_Selection : public qf::Component {
 public:
  std::vector<qf::Ref<Level_Button_Detail>> Buttons;
  int TotalButtons = 0;
  qf::Ref<qf::ScrollRect> Scroll;

  void OnEnable() override { ShowNewestLevel(); }
  void ShowNewestLevel();

  void Awake() override { TotalButtons = static_cast<int>(Buttons.size()); }
  void UpdateButtonUI() {
    TotalButtons = static_cast<int>(Buttons.size());
    for (auto& b : Buttons)
      if (b) b->UpdateButton();
  }
};

}  // namespace game
