// LevelType: marker on each scene's main camera telling other components what kind of scene is
// active (the settings screen reads it after every scene load).
#pragma once

#include "platform/core/core.h"

namespace game {

class LevelType : public qf::Component {
 public:
  enum class Level_Type { Splash = 0, MainMenu = 1, GamePlay = 2, Store = 3 };
  Level_Type levelType = Level_Type::Splash;
};

}  // namespace game
