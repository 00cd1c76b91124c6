// The course scene's screens around play: the completion and failure panels, the pause menu, the
// pause button, the rate-us, first-controls, not-enough-coins and all-levels-played popups, the
// share preview and the settings screen, all wired to the level manager.
#pragma once

namespace game {

class UI_Manager;

void BuildCourseScreens(UI_Manager* um);

}  // namespace game
