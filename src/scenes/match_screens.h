// The course scene's match pieces, built only when a match is being played: the chat with the two
// players' profiles, the opponent-away readout, the coin messages, the match pause menu, the result panel with
// the rematch, next-match and main-menu buttons and the doubled reward, the three-two-one
// countdown, the marker over the opponent's ball and the course's two coins.
#pragma once

namespace game {

class UI_Manager;
class Check_Cam_Path;
class Enable_Track;

void BuildMatchScreens(UI_Manager* um, Check_Cam_Path* path, Enable_Track* loader);

}  // namespace game
