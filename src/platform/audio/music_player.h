// MusicPlayer: one music track at a time, with volume and fades, owned by AudioSystem so it
// carries on across scene loads. Play with a fade cross-fades from the track now playing. Fades
// run in real time (a paused game keeps its music). The playlist lives in the game.
#pragma once

#include "platform/audio/mixer.h"

namespace qf {

class MusicPlayer {
 public:
  explicit MusicPlayer(Mixer& mixer) : mixer_(mixer) {}
  ~MusicPlayer();
  MusicPlayer(const MusicPlayer&) = delete;

  // Starts clip from its beginning (a null clip stops the music).
  void Play(const AudioClipPtr& clip, bool loop = true, float fadeSeconds = 0.0f);
  void Stop(float fadeSeconds = 0.0f);
  void SetPaused(bool paused);
  void SetVolume(float volume);  // 0..1, applies at once
  float volume() const { return volume_; }
  // The current track is sounding (a track fading out after Stop no longer counts).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  AudioClipPtr currentClip() const { return isPlaying() || paused_ ? current_.clip : nullptr; }

  // Called by AudioSystem every frame.
  void Update(float realDt);

 private:
  struct Track {
    AudioClipPtr clip;
    VoiceId voice = 0;
    float gain = 1.0f;   // fade position 0..1
    float rate = 0.0f;   // gain change per second
  };
  void Apply(Track& t);

  Mixer& mixer_;
  Track current_;
  Track fading_;  // the previous track on its way out
  float volume_ = 1.0f;
  bool paused_ = false;
};

}  // namespace qf
