// Synth: renders the game's sounds and music from code. Effects are named ("hit", "drop",
// "applause", ...; EffectNames lists them all); music is "menu" or "course" and an index. Output
// is finished: DC removed, edges faded, peaks levelled between -1 and -3 dBFS. Rendering is
// deterministic; kVersion changes whenever any sound would come out differently, which is what
// tells a cache its files are stale.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qf {

struct SynthSound {
  std::vector<float> samples;  // interleaved
  int sampleRate = 44100;
  int channels = 1;
};

class Synth {
 public:
  static constexpr int kVersion = 2;
  static constexpr int kSampleRate = 44100;

  static const std::vector<std::string>& EffectNames();
  static bool HasEffect(std::string_view name);
  // False for an unknown name.
  static bool RenderEffect(std::string_view name, SynthSound* out);

  static int MusicCount(std::string_view kind);  // "menu" or "course"; 0 otherwise
  static bool RenderMusic(std::string_view kind, int index, SynthSound* out);
  // "music_menu_0" and so on: the file name (without .wav) a track is stored under.
  static std::string MusicName(std::string_view kind, int index);

  // Writes every effect and track as 16-bit WAV into folder (created if needed); false with a
  // reason on the first failure.
  static bool RenderAllTo(const std::string& folder, std::string* error);
};

}  // namespace qf
