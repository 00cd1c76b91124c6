/*
 * Drives mixer voices on behalf of a component. The source holds only voice ids: one for the main
 * clip and a list for one-shots, each with its own volume scale. Ids may go stale when a sound
 * ends or its voice is taken over; the mixer ignores those, so they need no clearing at once.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"

namespace qf {

// Of installs a null-mixer system when the engine has none, so the result is null only for a
// source without an object or engine.
Mixer* AudioSource::MixerOrNull() const {
  Engine* engine = gameObject() ? gameObject()->engine() : nullptr;
  if (!engine) return nullptr;
  return &AudioSystem::Of(*engine)->mixer();
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (Mixer* m = MixerOrNull()) {
    m->SetVolume(main_, Effective(1.0f));
    for (const Shot& s : shots_) m->SetVolume(s.voice, Effective(s.scale));
  }
}

// Pushes the unchanged volume again so that Effective, now 0 or restored, reaches the sounding
// voices.
void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  SetVolume(volume_);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("audio: cannot play the inactive source on '" + name() + "'");
    return;
  }
  Mixer* m = MixerOrNull();
  if (!m) return;
  m->Stop(main_);
  main_ = 0;
  paused_ = false;
  if (!clip) return;
  main_ = m->Play(VoiceStart{clip, Effective(1.0f), std::clamp(pitch, 0.05f, 8.0f), loop});
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (!oneShot) return;
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("audio: cannot play a one-shot on the inactive source on '" + name() + "'");
    return;
  }
  Mixer* m = MixerOrNull();
  if (!m) return;
  // Drops finished shots first, so the list does not grow with every sound played.
  std::erase_if(shots_, [m](const Shot& s) { return !m->IsActive(s.voice); });
  const float scale = std::max(volumeScale, 0.0f);
  if (VoiceId v = m->Play(VoiceStart{oneShot, Effective(scale), std::clamp(pitch, 0.05f, 8.0f), false}))
    shots_.push_back(Shot{v, scale});
}

void AudioSource::StopAll() {
  // Leaves early when nothing was started, so disabling an unused source does not install an audio
  // system.
  if (!main_ && shots_.empty()) return;
  if (Mixer* m = MixerOrNull()) {
    m->Stop(main_);
    for (const Shot& s : shots_) m->Stop(s.voice);
  }
  main_ = 0;
  shots_.clear();
  paused_ = false;
}

void AudioSource::Stop() { StopAll(); }

void AudioSource::Pause() {
  if (!main_) return;
  if (Mixer* m = MixerOrNull(); m && m->IsActive(main_)) {
    m->SetPaused(main_, true);
    paused_ = true;
  }
}

void AudioSource::UnPause() {
  if (!paused_) return;
  if (Mixer* m = MixerOrNull()) m->SetPaused(main_, false);
  paused_ = false;
}

bool AudioSource::isPlaying() const {
  if (!main_ || paused_) return false;
  Mixer* m = MixerOrNull();
  return m && m->IsActive(main_);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { StopAll(); }
void AudioSource::OnDestroy() { StopAll(); }

}  // namespace qf
