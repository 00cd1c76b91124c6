// AudioClip: an immutable, shared piece of sound held in memory as interleaved 16-bit frames
// (mono or stereo, any rate the device can convert from). Clips are shared by AudioClipPtr; a
// playing voice keeps its clip alive. The mixer may attach a device-side copy (deviceCache), which
// the clip owns and frees before its samples.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qf {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioClip {
 public:
  // Loads a WAV file; nullptr and one log line when it is missing or damaged.
  static AudioClipPtr FromWav(const std::string& path);
  // Interleaved samples in -1..1 (values beyond are clamped); nullptr and a log line when the
  // channel count is not 1 or 2, the rate is not positive or the sample count is not whole frames.
  static AudioClipPtr FromSamples(std::vector<float> samples, int sampleRate, int channels, std::string name);
  static AudioClipPtr FromPcm16(std::vector<int16_t> pcm, int sampleRate, int channels, std::string name);

  const std::string& name() const { return name_; }
  float length() const { return sampleRate_ > 0 ? static_cast<float>(frames()) / sampleRate_ : 0.0f; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  size_t frames() const { return channels_ > 0 ? pcm_.size() / channels_ : 0; }
  const std::vector<int16_t>& pcm() const { return pcm_; }

  // Owned by the mixer backend that filled it (converted copies, device chunks).
  std::shared_ptr<void>& deviceCache() const { return deviceCache_; }

  AudioClip(std::vector<int16_t> pcm, int sampleRate, int channels, std::string name)
      : pcm_(std::move(pcm)), sampleRate_(sampleRate), channels_(channels), name_(std::move(name)) {}

 private:
  std::vector<int16_t> pcm_;  // declared before deviceCache_: the cache may point into it
  int sampleRate_;
  int channels_;
  std::string name_;
  mutable std::shared_ptr<void> deviceCache_;
};

}  // namespace qf
