// Antialiasing_Setting: the settings screen's choice of edge smoothing (multisampling): off, 2× or
// 4×. The choice is stored under "Antialiasing" and applied to the renderer at once; until the
// player chooses, the screen shows what the device was given by default (off where the picture is
// drawn by the CPU, 4× on a graphics chip).
#pragma once

#include <array>

#include "platform/core/core.h"

namespace game {

class Antialiasing_Setting : public qf::Component {
 public:
  static constexpr std::array<int, 3> kSamples = {0, 2, 4};

  // The selection frames over the off, 2× and 4× buttons, in that order.
  std::array<qf::Ref<qf::GameObject>, 3> Marks;

  void Start() override;
  // Stores and applies a choice (0, 2 or 4 samples); other values are ignored.
  void OnAntialiasingChanged(int samples);
  // The samples the screen shows as chosen.
  int shown() const { return shown_; }

 private:
  void Show(int samples);
  int shown_ = 0;
};

}  // namespace game
