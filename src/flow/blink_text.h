// Blink_Text: pulses a text's colour between Min_Col and Max_Col (see BlinkPulse).
#pragma once

#include "flow/blink_pulse.h"

namespace game {

class Blink_Text : public BlinkPulse<qf::Text> {};

}  // namespace game
