// The game's scenes in build order. After start-up, Loading_Manager::Load_Level(n) loads build
// index n + 1 (the menu is Load_Level(1), a course Load_Level(3)).
#pragma once

namespace game {

inline constexpr int kSplashSceneIndex = 0;
inline constexpr int kStartupSceneIndex = 1;
inline constexpr int kMainMenuSceneIndex = 2;
inline constexpr int kStoreSceneIndex = 3;
inline constexpr int kCourseSceneIndex = 4;

}  // namespace game
