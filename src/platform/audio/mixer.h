// Mixer: the backend that sounds voices, behind AudioSystem. Two implementations: SdlMixer (an
// SDL2_mixer device) and NullMixer (no device; keeps time so "is it still playing" answers as if
// the sound were heard). A voice is named by a VoiceId that is never reused, so a stale id simply
// reads as finished. Volumes given here are final (the caller has applied mute and master volume).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"

namespace qf {

using VoiceId = uint64_t;  // 0 = no voice

struct VoiceStart {
  AudioClipPtr clip;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback speed; also shortens or lengthens the sound
  bool loop = false;
};

class Mixer {
 public:
  virtual ~Mixer() = default;
  // Starts a voice; 0 when the clip is empty or no channel is free.
  virtual VoiceId Play(const VoiceStart& start) = 0;
  virtual void Stop(VoiceId id) = 0;
  virtual void SetPaused(VoiceId id, bool paused) = 0;
  virtual void SetVolume(VoiceId id, float volume) = 0;
  // True from Play until the sound ends or is stopped, paused or not.
  virtual bool IsActive(VoiceId id) const = 0;
  // Pauses or resumes every voice (the app going to the background).
  virtual void SetAllPaused(bool paused) = 0;
  // Once per frame with the real time since the last frame.
  virtual void Update(float realDt) = 0;
  virtual int activeVoices() const = 0;
  virtual bool isNull() const = 0;
  virtual std::string description() const = 0;
};

}  // namespace qf
