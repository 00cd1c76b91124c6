// MoreGames_Manager: the more-games panel. Closed, its canvas, input receiver and per-frame
// handling are off; opened, it fills one row per ready entry of MoreGames_Data (icon, name,
// description, row shown) and closes on its close button or the back key (Back_Key). A row's button opens
// that game's store page.
#pragma once

#include <vector>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class MoreGames_Data;

class MoreGames_Manager : public qf::Component {
 public:
  qf::Ref<MoreGames_Data> MGD;
  qf::Ref<qf::Canvas> Canvas_MoreGames;
  qf::Ref<qf::GraphicRaycaster> RaycastMG;
  std::vector<qf::Ref<qf::Image>> Img_Icons;
  std::vector<qf::Ref<qf::Text>> T_GameNames;
  std::vector<qf::Ref<qf::Text>> T_GameDesc;
  std::vector<qf::Ref<qf::GameObject>> GameStrip;

  void Start() override;

  void OnMG_Click();
  void On_MoreGames_Close();
  void OnGameClick(int index);

  // Fills the rows from the data again (called when another icon has arrived).
  void RefreshRows();
  bool isOpen() const { return open_; }

 private:
  bool open_ = false;
};

}  // namespace game
