// Music_Manager: on each scene's main camera, the kind of music the scene wants.
#pragma once

#include "platform/core/core.h"

namespace game {

class Music_Manager : public qf::Component {
 public:
  enum class Scene_Type { Menu = 0, Gameplay = 1, None = 2 };
  Scene_Type SceneType = Scene_Type::Menu;
};

}  // namespace game
