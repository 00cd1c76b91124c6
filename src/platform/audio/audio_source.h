// AudioSource: a component that plays clips through the engine's AudioSystem.
// Fields (clip, loop, pitch, playOnAwake) are read when playback starts; volume and mute are set
// through SetVolume / SetMute and reach the sounding voice at once. A source plays one main clip
// (Play / Stop / Pause / UnPause, isPlaying) plus any number of overlapping one-shots
// (PlayOneShot). Stop silences both; so does disabling the component, deactivating its object or
// destroying it. Play on an inactive source logs a warning and does nothing.
#pragma once

#include <vector>

#include "platform/audio/mixer.h"
#include "platform/core/component.h"

namespace qf {

class AudioSystem;

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;
  float pitch = 1.0f;        // playback speed, 0.05..8
  bool playOnAwake = false;  // plays clip each time the source becomes live

  void SetVolume(float volume);  // clamped to 0..1
  float volume() const { return volume_; }
  void SetMute(bool mute);
  bool mute() const { return mute_; }

  void Play();  // restarts the main clip from its beginning
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);

  // The main clip is sounding (false while paused, after it ends, or with no clip).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Shot {
    VoiceId voice;
    float scale;
  };
  Mixer* MixerOrNull() const;
  float Effective(float scale) const { return mute_ ? 0.0f : volume_ * scale; }
  void StopAll();

  VoiceId main_ = 0;
  std::vector<Shot> shots_;
  float volume_ = 1.0f;
  bool mute_ = false;
  bool paused_ = false;
};

}  // namespace qf
