// MoreShotsGlow: the shine on the more-shots button, on exactly while 0 < shots left <= MinShots.
#pragma once

#include "flow/shine_script.h"
#include "flow/ui_manager.h"
#include "platform/core/core.h"

namespace game {

class MoreShotsGlow : public qf::Component {
 public:
  qf::Ref<ShineScript> SS;
  int MinShots = 3;
  qf::Ref<UI_Manager> UM;

  void Update() override {
    if (!SS || !UM) return;
    bool on = UM->Shots_Left > 0 && UM->Shots_Left <= MinShots;
    if (SS->enabled() != on) SS->SetEnabled(on);
  }
};

}  // namespace game
