// WAV sound files (written by --render-sounds, read by AudioClip::FromWav): any bytes give sound or one error line, and what is read
// is whole frames of the channels it says.
#include <cstdint>

#include "platform/audio/wav.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  qf::WavData wav;
  std::string error;
  if (!qf::ParseWav(data, size, &wav, &error)) {
    fuzz::Require(!error.empty(), "a refused file says why");
    return 0;
  }
  fuzz::Require(wav.channels >= 1 && wav.channels <= 2 && wav.sampleRate > 0, "a read sound has a format");
  fuzz::Require(wav.pcm.size() % static_cast<size_t>(wav.channels) == 0, "a read sound has whole frames");
  return 0;
}
