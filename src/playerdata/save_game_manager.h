// SaveGame_Manager: on the main camera of the course and store scenes; takes the requests for an
// automatic cloud upload that follow every change of progress, selection or stock. Until the
// cloud save exists a request is only written to the log.
#pragma once

#include "platform/core/core.h"

namespace game {

class SaveGame_Manager : public qf::Component {
 public:
  int RequestCount = 0;  // requests taken in this scene

  void RequestAutoSave();

  // The request made by components that only know the scene: through the main camera's manager;
  // nothing when the scene has none.
  static void RequestFromScene();
};

}  // namespace game
