// Blink_Image: pulses an image's colour between Min_Col and Max_Col (see BlinkPulse).
#pragma once

#include "flow/blink_pulse.h"

namespace game {

class Blink_Image : public BlinkPulse<qf::Image> {};

}  // namespace game
