// First-run control defaults: swipe input on the right-hand side.
#pragma once

namespace game {

// Writes InputType = swipe and ControlSide = right where absent (a player's own choice,
// including 0, is kept). It does not save: the caller decides when.
void ApplyDefaultControls();

}  // namespace game
