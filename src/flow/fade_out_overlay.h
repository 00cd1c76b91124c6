// FadeOutOverlay: DisableNow fades an overlay image toward ColTrance for 3.5 s, then deactivates
// it with its colour restored, ready for the next use.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class FadeOutOverlay : public qf::Component {
 public:
  qf::Ref<qf::Image> Im;
  qf::Color ColTrance{0, 0, 0, 0};
  float Speed = 2.0f;
  bool IsOver = false;

  void Start() override;
  void Update() override;
  void DisableNow();

 private:
  void Finish();
  qf::Color DefaultCol = qf::Color::White();
};

}  // namespace game
