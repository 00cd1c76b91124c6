// ShineScript: a highlight sweeping across a button from PosLeft to PosRight, again and again.
// Rewarded-video buttons start with it off and switch it on when their reward is ready.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class ShineScript : public qf::Component {
 public:
  qf::Ref<qf::RectTransform> PosLeft, PosRight, ImShine;
  bool IsRewardedButton = false;

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void ResetShine();
  float Speed = 1.3f;
  float CurrentPos = 0.0f;
};

}  // namespace game
