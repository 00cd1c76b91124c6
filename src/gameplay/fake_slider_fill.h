// FakeSliderFill: an image whose fill mirrors a slider's value every frame (the glow beside the
// power slider that grows with the power).
#pragma once

#include "platform/core/core.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace game {

class FakeSliderFill : public qf::Component {
 public:
  qf::Ref<qf::Slider> powerSlider;
  qf::Ref<qf::Image> fakeFillImage;

  void Update() override {
    if (powerSlider && fakeFillImage) fakeFillImage->fillAmount = powerSlider->value();
  }
};

}  // namespace game
