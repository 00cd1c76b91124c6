// CanvasFade: fades its canvas group in; setting the opacity back to 0 replays the fade.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class CanvasFade : public qf::Component {
 public:
  float Speed = 2.0f;
  qf::Ref<qf::CanvasGroup> CG;

  void Update() override {
    if (CG && CG->alpha < 1.0f) CG->alpha = qf::Mathf::MoveTowards(CG->alpha, 1.0f, Speed * qf::Time::deltaTime());
  }
};

}  // namespace game
