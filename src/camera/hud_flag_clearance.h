// Hud_Flag_Clearance: keeps the play HUD from hiding the flag. Each frame the flag's top is
// placed on the screen; a HUD pill (a group) it falls behind fades to half see-through until the flag
// is clear of it again.
#pragma once

#include <vector>

#include "platform/core/core.h"

namespace qf {
class CanvasGroup;
}

namespace game {

class Hud_Flag_Clearance : public qf::Component {
 public:
  std::vector<qf::Ref<qf::CanvasGroup>> Pills;
  float ClearAlpha = 0.5f;   // faded, but the shots left can still be read over the flag
  float FadeSpeed = 4.0f;
  float Margin = 16.0f;       // screen pixels around a pill that count as behind it
  float FlagHeight = 1.1f;    // metres from the cup up to the cloth

  void LateUpdate() override;
};

}  // namespace game
