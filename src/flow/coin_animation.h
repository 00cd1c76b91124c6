// CoinAnimation: a coin that rises and fades for 4 s, then stays where it stopped.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class CoinAnimation : public qf::Component {
 public:
  qf::Ref<qf::CanvasGroup> CG;
  float SpeedUp = 60.0f, SpeedFade = 0.5f;
  bool StartAnimation = false;

  void Start() override;
  void Update() override;
  void StartAnimationNow();

 private:
  void StopAnimation() { StartAnimation = false; }
  qf::Vector2 DefaultPos{0.0f};
  bool started_ = false;
};

}  // namespace game
