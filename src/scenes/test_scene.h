// The renderer and interface test scene (quillfen --test-scene): a lit ball on felt, a line,
// a trail, a flag, and a panel with English and Russian text, a slider and buttons.
#pragma once

namespace game {

// Build index of the test scene, after the game's own five scenes.
inline constexpr int kTestSceneIndex = 5;
void BuildTestScene();

}  // namespace game
