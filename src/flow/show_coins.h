// ShowCoins: the live coin counter; shows the stored wallet every frame.
#pragma once

#include <string>

#include "platform/prefs/player_prefs.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "playerdata/player_keys.h"

namespace game {

class ShowCoins : public qf::Component {
 public:
  qf::Ref<qf::Text> TCredits;
  int TotalCoins = 0;

  void Update() override {
    TotalCoins = qf::PlayerPrefs::GetInt(kCredits, 0);
    if (TCredits) TCredits->text = std::to_string(TotalCoins);
  }
};

}  // namespace game
