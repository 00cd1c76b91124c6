// SaveData_Manager: turns the player's saved keys into the cloud save text and back (the format
// is in save_text.h). It sits beside GPGS_Manager on the object that lives for the whole run.
// PP_Int / PP_Int_Default, TotallBallSkins and TotalTrackSkins are set by the scene;
// TotalLevels is taken from MaximumLevelManager when the component starts.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "playerdata/save_text.h"

namespace game {

class SaveData_Manager : public qf::Component {
 public:
  std::vector<std::string> PP_Int;
  std::vector<int32_t> PP_Int_Default;
  int TotallBallSkins = 0;
  int TotalTrackSkins = 0;
  int TotalLevels = 0;
  int TotalValues = 0;

  void Start() override;

  std::string EncodeData();
  // Applies a save text to the preferences store and saves it; malformed entries are skipped
  // with a log line each. Returns how many entries were applied.
  int DecodeData(const std::string& D);

  // Fills the scene settings with the game's key set.
  void UseDefaultKeys();
  SaveKeySet keySet() const;
};

}  // namespace game
