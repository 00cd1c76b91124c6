// The store scene (build index 3): balls by category, course skins, power-ups and flags, with the
// coin balance, the previews and the way back to the menu or on to the level list.
#pragma once

namespace game {

inline constexpr int kStoreSceneIndex = 3;

void BuildStoreScene();

}  // namespace game
