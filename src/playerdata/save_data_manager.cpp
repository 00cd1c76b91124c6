#include "playerdata/save_data_manager.h"

#include "flow/maximum_level_manager.h"
#include "platform/prefs/player_prefs.h"

namespace game {
using namespace qf;

void SaveData_Manager::Start() {
  TotalLevels = MaximumLevelManager::MaxTotalLevels;
  TotalValues = static_cast<int>(PP_Int.size());
}

void SaveData_Manager::UseDefaultKeys() {
  SaveKeySet k = DefaultSaveKeySet();
  PP_Int = k.intKeys;
  PP_Int_Default = k.intDefaults;
  TotallBallSkins = k.ballSkins;
  TotalTrackSkins = k.trackSkins;
}

SaveKeySet SaveData_Manager::keySet() const {
  SaveKeySet k;
  k.intKeys = PP_Int;
  k.intDefaults = PP_Int_Default;
  k.ballSkins = TotallBallSkins;
  k.trackSkins = TotalTrackSkins;
  // Before Start (a save requested in the first frame) the level count is already known.
  k.levels = TotalLevels > 0 ? TotalLevels : MaximumLevelManager::MaxTotalLevels;
  return k;
}

std::string SaveData_Manager::EncodeData() { return EncodeSaveText(keySet(), PlayerPrefs::Current()); }

int SaveData_Manager::DecodeData(const std::string& D) {
  DecodeReport r = DecodeSaveText(keySet(), D, PlayerPrefs::Current());
  // A save from a build with more levels or skins skips many entries alike: a few lines tell it.
  constexpr size_t kShown = 5;
  for (size_t i = 0; i < r.skipped.size() && i < kShown; ++i) Debug::LogWarning("cloud save: skipped entry " + r.skipped[i]);
  if (r.skipped.size() > kShown)
    Debug::LogWarning("cloud save: skipped " + std::to_string(r.skipped.size() - kShown) + " more entries");
  if (r.applied > 0) PlayerPrefs::Save();
  return r.applied;
}

}  // namespace game
