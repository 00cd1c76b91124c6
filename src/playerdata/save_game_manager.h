// SaveGame_Manager: the one place the game asks for a cloud upload. It sits on each scene's main
// camera, finds the run's GPGS_Manager when it wakes and forwards every request to it; without
// one (a course opened directly, a test scene) a request does nothing.
#pragma once

#include "platform/core/core.h"

namespace game {

class GPGS_Manager;

class SaveGame_Manager : public qf::Component {
 public:
  qf::Ref<GPGS_Manager> GM;

  void Awake() override;
  void RequestAutoSave();

  // The SaveGame_Manager on the active scene's main camera, or null.
  static SaveGame_Manager* OnMainCamera();
  // Asks the main camera's manager for an upload (nothing when there is none).
  static void Request();
};

}  // namespace game
