// Small animators used by device pieces: TilingAnimation scrolls a material's texture (booster
// arrows), YAnimator bobs an object up and down around its start position (portal markers).
#pragma once

#include "platform/core/core.h"

namespace game {

class TilingAnimation : public qf::Component {
 public:
  float Speed = 5.0f;
  float CurrentOffset = 0.0f;
  void Update() override;
};

class YAnimator : public qf::Component {
 public:
  float passedTime = 0.0f;
  float yOffset = 0.08f;
  float speed = 2.0f;
  void Start() override;
  void Update() override;

 private:
  qf::Vector3 normalPosition{0.0f};
};

}  // namespace game
