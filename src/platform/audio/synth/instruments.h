// The music's instruments: each renders one note (or one drum hit) into a mono buffer that
// starts at the note's onset and includes its release tail. Velocity is 0..1.
#pragma once

#include "platform/audio/synth/dsp.h"

namespace qf::synth {

enum class Instrument {
  // pitched
  EPiano,     // two-operator FM electric piano
  Vibes,      // vibraphone: struck bar partials with tremolo
  Flute,      // breathy sine lead
  Pulse,      // chiptune lead, 25% pulse
  Square,     // chiptune lead, softened square
  Ocarina,    // triangle and pulse blend
  ChipStab,   // short square chord stab
  Pad,        // slow detuned pulse pad
  Pluck,      // plucked string (Karplus-Strong)
  UprightBass,
  ChipBass,
  // drums (pitch ignored)
  Kick,
  SoftKick,
  Snare,
  Rim,
  HatClosed,
  HatOpen,
  Shaker,
  Ride,
};

// seconds: how long the key is held; the buffer also holds the release.
Buffer RenderNote(Instrument instrument, float midi, float seconds, float velocity, Rng& rng);

}  // namespace qf::synth
