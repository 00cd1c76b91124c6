// The multiplayer manager of the whole run with its own screens, kept across scene loads: the
// matchmaking screen (the two players, the searching animation, the status line, Back), the busy
// overlays, the no-connection and opponent-left popups and the in-match connection overlay.
#pragma once

namespace game {

class PhotonMultiplayerManager;

// Creates the manager and its screens (once per run; later calls return the same manager).
PhotonMultiplayerManager* CreateMultiplayerManager();
// Draws the screens' pictures on the interface's worker thread, so that the start-up scene that
// creates the manager finds them finished.
void MakeMatchmakingPicturesInBackground();

}  // namespace game
