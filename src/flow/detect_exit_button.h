// Detect_Exit_Button: shows its exit button only once the main menu has started in this run.
#pragma once

#include "platform/core/core.h"

namespace game {

class Detect_Exit_Button : public qf::Component {
 public:
  static inline bool isVisited = false;
  qf::Ref<qf::GameObject> ExitButton;

  void Start() override {
    if (ExitButton) ExitButton->SetActive(isVisited);
  }
};

}  // namespace game
