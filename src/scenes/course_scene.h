// The course scene (build index 4): every level and match is played here. Built in code: light,
// sky and scenery, the course loader, the player's ball (from "Ball_1_Prefab"), the aim pivot with
// the camera rig, the aim line and arrow, the level manager and shot controller on "Cam_UI", the
// play screen and the level-opening overlay.
#pragma once

#include "flow/build_order.h"

namespace game {

void BuildCourseScene();
// Templates the course scene instantiates ("Ball_1_Prefab", the capture volume, the sounds).
void RegisterCourseTemplates();

}  // namespace game
