// NullMixer: a mixer without a device. Each voice runs a clock advanced by Update, so a clip
// "plays" for its length (divided by pitch) and looping voices play until stopped.
#pragma once

#include <vector>

#include "platform/audio/mixer.h"

namespace qf {

class NullMixer final : public Mixer {
 public:
  explicit NullMixer(int channels = 24) : channels_(channels) {}

  VoiceId Play(const VoiceStart& start) override;
  void Stop(VoiceId id) override;
  void SetPaused(VoiceId id, bool paused) override;
  void SetVolume(VoiceId id, float volume) override;
  bool IsActive(VoiceId id) const override;
  void SetAllPaused(bool paused) override { allPaused_ = paused; }
  void Update(float realDt) override;
  int activeVoices() const override { return static_cast<int>(voices_.size()); }
  bool isNull() const override { return true; }
  std::string description() const override { return "null mixer"; }

  // Test view of a voice's volume (-1 when the voice is not active).
  float VolumeOf(VoiceId id) const;

 private:
  struct Voice {
    VoiceId id;
    AudioClipPtr clip;
    double position;  // seconds of the clip played
    float pitch;
    float volume;
    bool loop;
    bool paused;
  };
  const Voice* Find(VoiceId id) const;
  Voice* Find(VoiceId id) { return const_cast<Voice*>(static_cast<const NullMixer*>(this)->Find(id)); }

  std::vector<Voice> voices_;
  int channels_;
  VoiceId nextId_ = 1;
  bool allPaused_ = false;
};

}  // namespace qf
