// ShowVersionControl: shows "v" + the application's version.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class ShowVersionControl : public qf::Component {
 public:
  qf::Ref<qf::Text> T;

  void Start() override {
    if (!T) return;
    T->text = "v";
    T->text += qf::Application::version();
  }
};

}  // namespace game
