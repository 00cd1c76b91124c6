// The power-ups of the play screen: the tray with the open button and the icons of the selected
// kinds (each with the outline that drains with its time), the power-up popup with the three
// kinds, their counters, ticks and buy buttons, the toast for their messages and the tap hint of
// the jump and the stop. Shown from level 4 on (UI_Manager shows PowerUpsTray then).
#pragma once

namespace qf {
class Transform;
}

namespace game {

class UI_Manager;
class Powerup_Laser_InUse;
class Powerup_Jump_InUse;
class Powerup_Stop_InUse;

// Builds the tray under trayParent (a canvas above the swipe area) and the popup on its own
// canvas, and wires the controller, the selections and the in-play components together.
void BuildCoursePowerups(UI_Manager* um, qf::Transform* trayParent, Powerup_Laser_InUse* pli, Powerup_Jump_InUse* pji,
                         Powerup_Stop_InUse* psi);

}  // namespace game
