/*
 * Fills in missing control preferences; each key is checked separately, so one stored choice stays
 * while the other gets its default.
 */
#include "playerdata/default_controls_logic.h"

#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"

namespace game {

void ApplyDefaultControls() {
  if (!qf::PlayerPrefs::HasKey(kInputType)) qf::PlayerPrefs::SetInt(kInputType, kInputTypeSwipe);
  if (!qf::PlayerPrefs::HasKey(kControlSide)) qf::PlayerPrefs::SetInt(kControlSide, kControlSideRight);
}

}  // namespace game
