// The game's scenes in build order (0 splash, 1 start-up, 2 main menu, 3 store, 4 course, 5 the
// renderer and interface test scene), each built by a function that creates its objects and
// wires their fields.
#pragma once

namespace game {

void RegisterScenes();
void BuildSplashScene();
void BuildStartupScene();

}  // namespace game
