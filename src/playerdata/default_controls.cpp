#include "playerdata/default_controls.h"

#include "platform/prefs/player_prefs.h"
#include "playerdata/default_controls_logic.h"

namespace game {

// Not saved on the spot: a synced write in the start-up scene's first frame made it a long frame
// on a first start. A kill before the save loses nothing, as the next start writes the same
// defaults again.
void DefaultControls::Awake() {
  ApplyDefaultControls();
  if (qf::PlayerPrefs::Current().HasUnsavedChanges()) Invoke(&DefaultControls::SaveDefaults, kSaveDelay);
}

void DefaultControls::SaveDefaults() { qf::PlayerPrefs::Save(); }

}  // namespace game
