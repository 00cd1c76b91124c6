// The music composer: each track is a recipe (style, seed, tempo, key, chord progressions, lead
// instrument) from which a 16-bar loop is written (chords, bass, drums, an arpeggio and a melody
// built from a repeated motif) and rendered to stereo, block by block. Loops are seamless: notes
// that ring past the end continue over the start, and the echo and the reverb start from what the
// loop's end leaves in them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/audio/synth/instruments.h"
#include "platform/audio/synth/sound_fx.h"

namespace qf::synth {

struct TrackRecipe {
  bool lounge;     // swing, walking bass, electric piano, brushes; otherwise chiptune pop
  uint32_t seed;   // every random choice of the track
  float bpm;
  int key;         // MIDI number of the tonic (60 = C4), major key
  int progA[4];    // chord per bar as a scale degree 0..6, for the A sections
  int progB[4];    // and for the B section
  Instrument lead;
};

// kind is "menu" or "course"; nullptr past the end or for another kind.
const TrackRecipe* FindTrack(std::string_view kind, int index);
int TrackCount(std::string_view kind);

constexpr int kBars = 16;
float TrackSeconds(const TrackRecipe& recipe);
Rendered RenderTrack(const TrackRecipe& recipe);

}  // namespace qf::synth
