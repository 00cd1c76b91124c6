// SdlMixer: voices on an SDL2_mixer device. One device per process: Open fails (and the caller
// falls back to the null mixer) while another SdlMixer holds it. Clips are converted to the
// device format on first play (and per pitch, since SDL_mixer cannot change speed) and the copy is
// cached on the clip. A channel's voice is tracked by id, so reused channels never confuse callers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"

namespace qf {

class SdlMixer final : public Mixer {
 public:
  // Opens the device (44.1 kHz stereo, `channels` voices); nullptr with a reason on failure.
  static std::unique_ptr<SdlMixer> Open(int channels, std::string* error);
  ~SdlMixer() override;

  VoiceId Play(const VoiceStart& start) override;
  void Stop(VoiceId id) override;
  void SetPaused(VoiceId id, bool paused) override;
  void SetVolume(VoiceId id, float volume) override;
  bool IsActive(VoiceId id) const override;
  void SetAllPaused(bool paused) override;
  void Update(float realDt) override;
  int activeVoices() const override;
  bool isNull() const override { return false; }
  std::string description() const override { return description_; }

 private:
  struct Channel {
    VoiceId id = 0;
    AudioClipPtr clip;  // keeps the sound's samples alive while it plays
    bool loop = false;
    bool paused = false;
    long long startedAt = 0;
  };
  SdlMixer() = default;
  int ChannelOf(VoiceId id) const;
  int FreeChannel();

  std::vector<Channel> channels_;
  std::string description_;
  VoiceId nextId_ = 1;
  long long playCount_ = 0;
  int droppedLogged_ = 0;
  bool allPaused_ = false;
};

}  // namespace qf
