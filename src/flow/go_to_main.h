// GoToMain: on the splash scene, waits Delay seconds after it starts, then loads the start-up
// scene (build index 1) asynchronously and waits for it.
#pragma once

#include "platform/core/core.h"

namespace game {

class GoToMain : public qf::Component {
 public:
  float Delay = 2.0f;

  void Start() override;

 private:
  qf::Routine Load();
};

}  // namespace game
