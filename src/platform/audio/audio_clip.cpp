/*
 * Builds shared clips from WAV files, float samples or ready PCM. The two in-memory factories
 * check the shape before they convert or move anything and return null on a bad one, so callers
 * test the pointer.
 */
#include "platform/audio/audio_clip.h"

#include <filesystem>

#include "platform/audio/wav.h"
#include "platform/core/debug.h"

namespace qf {
namespace {
// The channel range is tested first, so the modulo cannot divide by zero. Seven stereo samples
// fail (7 % 2 is 1, half a frame); zero samples pass and give a clip of 0 frames, which both
// mixers decline to play.
bool ValidShape(size_t samples, int sampleRate, int channels, const std::string& name) {
  if (channels < 1 || channels > 2 || sampleRate <= 0 || samples % channels != 0) {
    Debug::LogError("audio: clip '" + name + "' has a bad shape (" + std::to_string(channels) + " channels, " +
                    std::to_string(sampleRate) + " Hz, " + std::to_string(samples) + " samples)");
    return false;
  }
  return true;
}
}  // namespace

AudioClipPtr AudioClip::FromWav(const std::string& path) {
  WavData wav;
  std::string error;
  if (!ReadWav(path, &wav, &error)) {
    Debug::LogError("audio: cannot load " + error);
    return nullptr;
  }
  // The clip takes the file's stem as its name: sounds/hit.wav becomes "hit".
  return std::make_shared<AudioClip>(std::move(wav.pcm), wav.sampleRate, wav.channels,
                                     std::filesystem::path(path).stem().string());
}

AudioClipPtr AudioClip::FromSamples(std::vector<float> samples, int sampleRate, int channels, std::string name) {
  if (!ValidShape(samples.size(), sampleRate, channels, name)) return nullptr;
  return std::make_shared<AudioClip>(FloatToPcm16(samples), sampleRate, channels, std::move(name));
}

AudioClipPtr AudioClip::FromPcm16(std::vector<int16_t> pcm, int sampleRate, int channels, std::string name) {
  if (!ValidShape(pcm.size(), sampleRate, channels, name)) return nullptr;
  return std::make_shared<AudioClip>(std::move(pcm), sampleRate, channels, std::move(name));
}

}  // namespace qf
