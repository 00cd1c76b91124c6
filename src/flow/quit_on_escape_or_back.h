// QuitOnEscapeOrBack: quits the application when escape (the Android back key) goes down.
#pragma once

#include "platform/core/core.h"
#include "platform/input/input.h"

namespace game {

class QuitOnEscapeOrBack : public qf::Component {
 public:
  void Update() override {
    if (qf::Input::GetKeyDown(qf::KeyCode::Escape)) qf::Application::Quit();
  }
};

}  // namespace game
