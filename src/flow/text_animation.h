// TextAnimation: a floating message that rises along its up direction and fades for 4 s, then
// returns to where it started, invisible.
#pragma once

#include <string>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class TextAnimation : public qf::Component {
 public:
  qf::Ref<qf::CanvasGroup> CG;
  float SpeedUp = 60.0f, SpeedFade = 0.5f;
  bool StartAnimation = false;
  qf::Ref<qf::Text> T;

  void Start() override;
  void Update() override;
  void StartAnimationNow(const std::string& S);

 private:
  void StopAnimation();
  qf::Vector2 DefaultPos{0.0f};
  bool started_ = false;
};

}  // namespace game
