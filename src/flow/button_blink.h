// Button_Blink: a breathing button; its scale eases toward a target that toggles between 1 and
// Max_Scale every Interval seconds.
#pragma once

#include "platform/core/core.h"

namespace game {

class Button_Blink : public qf::Component {
 public:
  float Max_Scale = 1.08f;
  float Interval = 0.6f;
  float Speed = 4.0f;

  void Start() override;
  void Update() override;

 private:
  void Toggle();
  qf::Vector3 Target_Scale{1.0f};
};

}  // namespace game
