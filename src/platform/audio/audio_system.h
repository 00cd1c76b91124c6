// AudioSystem: the engine's sound backend. Install opens the SDL2_mixer device (44.1 kHz stereo,
// kVoices voices) or, when asked or when no device opens, a null mixer that keeps time instead of
// sounding (one log line; the game never fails for want of sound). It owns the music player and
// the sound bank, advances the mixer once per frame in real time, and pauses everything while the
// app is in the background. A source used in an engine without an AudioSystem installs a null one.
#pragma once

#include <memory>

#include "platform/audio/mixer.h"
#include "platform/audio/music_player.h"
#include "platform/audio/sounds.h"
#include "platform/core/engine_system.h"

namespace qf {

class Engine;

class AudioSystem final : public EngineSystem {
 public:
  static constexpr int kVoices = 24;

  // Installs the system on engine (or returns the one already there).
  static AudioSystem* Install(Engine& engine, bool nullMixer);
  // The engine's system, installing a null-mixer one when there is none.
  static AudioSystem* Of(Engine& engine);
  // Of(Engine::Current()).
  static AudioSystem* Get();

  AudioSystem(Engine& engine, std::unique_ptr<Mixer> mixer);
  ~AudioSystem() override;

  Mixer& mixer() { return *mixer_; }
  MusicPlayer& music() { return *music_; }
  SoundBank& sounds() { return *sounds_; }
  bool isNull() const { return mixer_->isNull(); }

  // App in the background (or a modal pause of all sound).
  void SetPaused(bool paused);
  bool isPaused() const { return paused_; }

  void OnFrameBegin() override;

 private:
  Engine& engine_;
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<MusicPlayer> music_;
  std::unique_ptr<SoundBank> sounds_;
  bool paused_ = false;
};

}  // namespace qf
