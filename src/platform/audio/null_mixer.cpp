/*
 * Imitates a sound device with a list of voices whose clocks Update moves on. A voice is active as
 * long as it is in the list, so stopping, ending and giving way all simply erase it.
 */
#include "platform/audio/null_mixer.h"

#include <algorithm>
#include <cmath>

namespace qf {

VoiceId NullMixer::Play(const VoiceStart& start) {
  if (!start.clip || start.clip->frames() == 0) return 0;
  // New voices go to the back and erasing keeps the order, so the first non-looping one found is
  // the oldest. When all loop, the new sound is refused.
  if (static_cast<int>(voices_.size()) >= channels_) {
    // Same policy as the device: the oldest one-shot gives way.
    auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
    if (oldest == voices_.end()) return 0;
    voices_.erase(oldest);
  }
  const VoiceId id = nextId_++;
  voices_.push_back(Voice{id, start.clip, 0.0, std::max(start.pitch, 0.01f), start.volume, start.loop, false});
  return id;
}

void NullMixer::Stop(VoiceId id) {
  std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void NullMixer::SetPaused(VoiceId id, bool paused) {
  if (Voice* v = Find(id)) v->paused = paused;
}

void NullMixer::SetVolume(VoiceId id, float volume) {
  if (Voice* v = Find(id)) v->volume = volume;
}

bool NullMixer::IsActive(VoiceId id) const { return Find(id) != nullptr; }

float NullMixer::VolumeOf(VoiceId id) const {
  const Voice* v = Find(id);
  return v ? v->volume : -1.0f;
}

void NullMixer::Update(float realDt) {
  if (allPaused_) return;
  for (Voice& v : voices_) {
    if (v.paused) continue;
    // Position counts clip seconds: at pitch 2 a 1 second clip ends after 0.5 real seconds.
    v.position += static_cast<double>(realDt) * v.pitch;
    const double len = v.clip->length();
    if (v.loop && len > 0) v.position = std::fmod(v.position, len);
  }
  // The small tolerance ends a clip on time when summed frame times fall just short of its length.
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.clip->length() - 1e-6; });
}

const NullMixer::Voice* NullMixer::Find(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

}  // namespace qf
