// The splash scene (build index 0): the game's name over the backdrop for two seconds, then the
// start-up scene.
#pragma once

namespace game {

void BuildSplashScene();

}  // namespace game
