#include "playerdata/default_controls.h"

#include "playerdata/default_controls_logic.h"

namespace game {

void DefaultControls::Awake() { ApplyDefaultControls(); }

}  // namespace game
