// Counter_Fade: one item of the match countdown; StartNow shows it at full opacity, then it grows
// toward three times its size while fading out.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class Counter_Fade : public qf::Component {
 public:
  qf::Ref<qf::CanvasGroup> CG;
  float speed_Fade = 1.2f;
  float speed_Scale = 2.5f;
  bool isActive = false;

  void Start() override;
  void Update() override;
  void StartNow();

 private:
  void Remember();
  qf::Vector3 DefaultScale{1.0f};
  qf::Vector3 TargetScale{3.0f};
  bool remembered_ = false;
};

}  // namespace game
