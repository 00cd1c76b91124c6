/*
 * Plays music on at most two voices: the current track and the one fading out. Play and Stop move
 * the current track into the fading slot, and Update then steps both gains and applies them times
 * the master volume. A third track never overlaps, since a new Play or Stop first cuts whatever
 * was still fading.
 */
#include "platform/audio/music_player.h"

#include <algorithm>

namespace qf {

MusicPlayer::~MusicPlayer() {
  mixer_.Stop(current_.voice);
  mixer_.Stop(fading_.voice);
}

void MusicPlayer::Apply(Track& t) {
  if (t.voice) mixer_.SetVolume(t.voice, volume_ * t.gain);
}

void MusicPlayer::Play(const AudioClipPtr& clip, bool loop, float fadeSeconds) {
  if (!clip) {
    Stop(fadeSeconds);
    return;
  }
  mixer_.Stop(fading_.voice);
  fading_ = Track{};
  // A paused or ended track is not playing, so it is cut here instead of faded.
  if (fadeSeconds > 0 && isPlaying()) {
    fading_ = current_;
    // The fade goes on from the gain reached so far: at 0.5, a 2 second fade loses 0.5 per second
    // and ends after 1.
    fading_.rate = -1.0f / fadeSeconds;
  } else {
    mixer_.Stop(current_.voice);
  }
  current_ = Track{};
  current_.clip = clip;
  current_.gain = fadeSeconds > 0 ? 0.0f : 1.0f;
  current_.rate = fadeSeconds > 0 ? 1.0f / fadeSeconds : 0.0f;
  current_.voice = mixer_.Play(VoiceStart{clip, volume_ * current_.gain, 1.0f, loop});
  paused_ = false;
}

void MusicPlayer::Stop(float fadeSeconds) {
  mixer_.Stop(fading_.voice);
  fading_ = Track{};
  if (fadeSeconds > 0 && isPlaying()) {
    fading_ = current_;
    fading_.rate = -1.0f / fadeSeconds;
  } else {
    mixer_.Stop(current_.voice);
  }
  current_ = Track{};
  paused_ = false;
}

void MusicPlayer::SetPaused(bool paused) {
  if (!current_.voice) return;
  paused_ = paused;
  mixer_.SetPaused(current_.voice, paused);
  if (fading_.voice) mixer_.SetPaused(fading_.voice, paused);
}

void MusicPlayer::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  Apply(current_);
  Apply(fading_);
}

bool MusicPlayer::isPlaying() const { return current_.voice && !paused_ && mixer_.IsActive(current_.voice); }

void MusicPlayer::Update(float realDt) {
  // Fades stand still while paused and go on from the same gain afterwards.
  if (paused_) return;
  for (Track* t : {&current_, &fading_}) {
    if (!t->voice || t->rate == 0.0f) continue;
    t->gain = std::clamp(t->gain + t->rate * realDt, 0.0f, 1.0f);
    if (t->gain == 0.0f || t->gain == 1.0f) t->rate = 0.0f;
    Apply(*t);
  }
  if (fading_.voice && fading_.gain == 0.0f) {
    mixer_.Stop(fading_.voice);
    fading_ = Track{};
  }
}

}  // namespace qf
