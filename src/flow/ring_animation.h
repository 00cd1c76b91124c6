// Ring_Animation: a ring that grows and fades around the shoot control, repeating every LifeSpan
// seconds; SetSides puts it on the player's control side.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class Ring_Animation : public qf::Component {
 public:
  float LifeSpan = 1.2f, SpeedScale = 1.5f, SpeedColor = 3.0f, MaxScale = 1.8f;
  float TargetScale = 1.8f;
  qf::Color TargetColor{1, 1, 1, 0}, ColTrans{1, 1, 1, 0}, ColDefault = qf::Color::White();
  float ScaleDefault = 1.0f;
  qf::Ref<qf::Image> Im, Im2;
  qf::Ref<qf::Transform> MainObj, PosLeft, PosRight;

  void OnEnable() override { SetSides(); }
  void Start() override;
  void Update() override;
  void SetSides();

 private:
  void ResetRing();
};

}  // namespace game
