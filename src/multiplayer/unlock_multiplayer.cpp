#include "multiplayer/unlock_multiplayer.h"

#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

void UnlockMultiplayer::Start() {
  // Once per install: the mark is written with the coins, so a second start pays nothing.
  if (PlayerPrefs::GetInt(kMultiplayerAchievement, 0) != 0) return;
  PlayerPrefs::SetInt(kCredits, PlayerPrefs::GetInt(kCredits, 0) + kBonus);
  PlayerPrefs::SetInt(kMultiplayerAchievement, 1);
  PlayerPrefs::Save();
  paid_ = true;
}

}  // namespace game
