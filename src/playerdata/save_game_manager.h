// SaveGame_Manager: the one place the game asks for a cloud upload; requests follow every change
// of progress, selection, stock or tutorial state. It sits on each scene's main camera, finds the
// run's GPGS_Manager when it wakes and forwards every request to it; without one (a course opened
// directly, a test scene) a request is only counted.
#pragma once

#include "platform/core/core.h"

namespace game {

class GPGS_Manager;

class SaveGame_Manager : public qf::Component {
 public:
  qf::Ref<GPGS_Manager> GM;
  int RequestCount = 0;  // requests taken in this scene

  void Awake() override;
  void RequestAutoSave();

  // The request made by components that only know the scene: through the main camera's manager;
  // nothing when the scene has none.
  static void RequestFromScene();
};

}  // namespace game
