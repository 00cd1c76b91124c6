// Sound files of the sound cache (Ogg Vorbis): any bytes decode to sound or give one error line,
// and what is decoded is whole frames of the channels it says.
#include <cstdint>

#include "platform/audio/ogg_vorbis.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  qf::WavData sound;
  std::string error;
  if (!qf::DecodeOggVorbis(data, size, &sound, &error)) {
    fuzz::Require(!error.empty(), "a refused file says why");
    return 0;
  }
  fuzz::Require(sound.channels >= 1 && sound.channels <= 2 && sound.sampleRate > 0, "a decoded sound has a format");
  fuzz::Require(sound.pcm.size() % static_cast<size_t>(sound.channels) == 0, "a decoded sound has whole frames");
  return 0;
}
