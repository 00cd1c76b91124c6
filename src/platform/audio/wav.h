// WAV files: reading the RIFF/WAVE variants a sound tool writes (PCM 8/16/24/32-bit, 32-bit float,
// WAVE_FORMAT_EXTENSIBLE; mono or stereo) and writing 16-bit PCM.
// Readers never trust a size field: every chunk is checked against the bytes really present, and a
// damaged file yields false with a one-line reason in *error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qf {

struct WavData {
  std::vector<int16_t> pcm;  // interleaved frames
  int sampleRate = 0;
  int channels = 0;
};

// Parses a whole file image.
bool ParseWav(const uint8_t* bytes, size_t size, WavData* out, std::string* error);
bool ReadWav(const std::string& path, WavData* out, std::string* error);

// Writes 16-bit PCM through a temporary file and a rename, so a crash never leaves a half file.
bool WriteWav(const std::string& path, const int16_t* pcm, size_t frames, int sampleRate, int channels,
              std::string* error);

// Float samples (-1..1, clamped) to 16-bit, rounding to nearest.
std::vector<int16_t> FloatToPcm16(const std::vector<float>& samples);

}  // namespace qf
