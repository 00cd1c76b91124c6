/*
 * Plays voices on the channels of the process's one SDL_mixer device. Play fetches or builds a
 * copy of the clip in the device's format, picks a channel and records a fresh id there; the other
 * calls look the id up and do nothing when it is gone. Converted copies are cached on the clip
 * itself, and the device generation tells when they belong to a device since closed.
 */
#include "platform/audio/sdl_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/core/debug.h"

namespace qf {
namespace {

// The one mixer device of the process.
struct DeviceState {
  bool open = false;
  // Goes up at each successful open; chunks cached under another number are rebuilt, as the new
  // device may differ in format.
  int generation = 0;
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
};
DeviceState g_device;

// Device-format copies of one clip, keyed by pitch in hundredths.
struct ClipChunks {
  struct Entry {
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;
    // The body runs before bytes is destroyed, so the chunk is gone before the memory it points
    // to.
    ~Entry() {
      if (chunk) Mix_FreeChunk(chunk);
    }
  };
  int generation = 0;
  std::map<int, std::unique_ptr<Entry>> byPitch;
};

constexpr size_t kMaxPitchVariants = 12;

// Linear resampling of interleaved 16-bit frames by a speed factor.
std::vector<int16_t> Resample(const std::vector<int16_t>& in, int ch, double speed) {
  // Needs at least one frame, as frames - 1 would wrap round; Play turns empty clips away first.
  const size_t frames = in.size() / ch;
  // Speed 2 turns 44100 frames into 22050; a very short clip still keeps one.
  const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(frames / speed));
  std::vector<int16_t> out(outFrames * ch);
  for (size_t i = 0; i < outFrames; ++i) {
    // At speed 1.5, output frame 3 reads position 4.5: halfway between input frames 4 and 5. On
    // the last frame b is held at the end, so nothing past it is read.
    const double src = i * speed;
    const size_t a = std::min(static_cast<size_t>(src), frames - 1);
    const size_t b = std::min(a + 1, frames - 1);
    const double f = src - a;
    for (int c = 0; c < ch; ++c)
      out[i * ch + c] = static_cast<int16_t>(std::lround(in[a * ch + c] * (1 - f) + in[b * ch + c] * f));
  }
  return out;
}

// Returns the clip's chunk for this pitch, building it on first use. The cache owns the chunk, so
// the caller must keep the clip alive while it sounds. Failed builds are not cached and are tried
// again at the next play.
Mix_Chunk* ChunkFor(const AudioClip& clip, float pitch) {
  auto& cache = clip.deviceCache();
  auto* chunks = static_cast<ClipChunks*>(cache.get());
  if (!chunks || chunks->generation != g_device.generation) {
    auto fresh = std::make_shared<ClipChunks>();
    fresh->generation = g_device.generation;
    chunks = fresh.get();
    // Replacing the cache frees the old chunks. The shared_ptr<void> keeps the ClipChunks deleter,
    // so the clip can free them without knowing the type.
    cache = fresh;
  }
  // Rounding lets near pitches share a copy: 1.004 gives key 100 and plays unresampled, 1.257
  // gives 126 and is resampled at 1.26.
  const int key = static_cast<int>(std::lround(std::clamp(pitch, 0.05f, 8.0f) * 100.0f));
  if (auto it = chunks->byPitch.find(key); it != chunks->byPitch.end()) return it->second->chunk;
  if (chunks->byPitch.size() >= kMaxPitchVariants) {
    // Keep the natural-speed copy; drop another variant (its channels halt, acceptable for a pitch sweep).
    for (auto it = chunks->byPitch.begin(); it != chunks->byPitch.end(); ++it)
      if (it->first != 100) {
        chunks->byPitch.erase(it);
        break;
      }
  }

  auto entry = std::make_unique<ClipChunks::Entry>();
  const bool natural = key == 100;
  // When the formats match, the chunk points straight into the clip's samples and no copy is made.
  // This holds because a clip's samples do not change and outlive its cache.
  const bool direct = natural && g_device.format == AUDIO_S16SYS && g_device.channels == clip.channels() &&
                      g_device.rate == clip.sampleRate();
  Uint8* data = nullptr;
  Uint32 len = 0;
  if (direct) {
    data = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip.pcm().data()));
    len = static_cast<Uint32>(clip.pcm().size() * sizeof(int16_t));
  } else {
    std::vector<int16_t> src = natural ? clip.pcm() : Resample(clip.pcm(), clip.channels(), key / 100.0);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels()), clip.sampleRate(), g_device.format,
                          static_cast<Uint8>(g_device.channels), g_device.rate) < 0) {
      Debug::LogError(std::string("audio: cannot convert clip '") + clip.name() + "': " + SDL_GetError());
      return nullptr;
    }
    cvt.len = static_cast<int>(src.size() * sizeof(int16_t));
    // SDL converts in place and may grow the data, as when mono becomes stereo, so the buffer is
    // sized for the largest intermediate step.
    entry->bytes.resize(static_cast<size_t>(cvt.len) * std::max(1, cvt.len_mult));
    std::memcpy(entry->bytes.data(), src.data(), static_cast<size_t>(cvt.len));
    cvt.buf = entry->bytes.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
      Debug::LogError(std::string("audio: cannot convert clip '") + clip.name() + "': " + SDL_GetError());
      return nullptr;
    }
    const size_t outLen = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : static_cast<size_t>(cvt.len);
    entry->bytes.resize(outLen);
    // Taken after the final resize, since a resize may move the buffer.
    data = entry->bytes.data();
    len = static_cast<Uint32>(outLen);
  }
  // Makes a chunk that refers to data without copying it, so the entry's bytes or the clip's
  // samples must outlive it.
  entry->chunk = Mix_QuickLoad_RAW(data, len);
  if (!entry->chunk) {
    Debug::LogError(std::string("audio: cannot make a chunk for '") + clip.name() + "': " + Mix_GetError());
    return nullptr;
  }
  Mix_Chunk* chunk = entry->chunk;
  // Moving the unique_ptr leaves the entry where it is, so the chunk's pointer into bytes stays
  // valid.
  chunks->byPitch[key] = std::move(entry);
  return chunk;
}

// SDL_mixer volumes run from 0 to 128, so 0.5 becomes 64.
int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<SdlMixer> SdlMixer::Open(int channels, std::string* error) {
  if (g_device.open) {
    if (error) *error = "the sound device is already in use by another engine";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  // The device may choose its own rate and channel count, but not another sample format. The
  // values really obtained are queried below, and ChunkFor converts to them.
  if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    if (error) *error = std::string("SDL_mixer: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int rate = 0, ch = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &ch);
  const int got = Mix_AllocateChannels(channels);
  Mix_ReserveChannels(0);

  g_device.open = true;
  g_device.generation++;
  g_device.rate = rate;
  g_device.format = format;
  g_device.channels = ch;

  std::unique_ptr<SdlMixer> m(new SdlMixer());
  // One record per channel actually allocated; the index is the SDL channel number.
  m->channels_.resize(static_cast<size_t>(got));
  const char* driver = SDL_GetCurrentAudioDriver();
  m->description_ = std::string("SDL_mixer on ") + (driver ? driver : "?") + ", " + std::to_string(rate) + " Hz, " +
                    std::to_string(ch) + " ch, " + std::to_string(got) + " voices";
  return m;
}

SdlMixer::~SdlMixer() {
  // Playback halts before the records let go of their clips, which may free chunks, and the device
  // closes last.
  Mix_HaltChannel(-1);
  channels_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_device.open = false;
}

// Finds the channel still holding this id. An id whose channel was cleared or given to a newer
// voice matches nothing and gives -1.
int SdlMixer::ChannelOf(VoiceId id) const {
  if (id == 0) return -1;
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].id == id) return static_cast<int>(i);
  return -1;
}

// Prefers an idle channel, else halts the one-shot that started first. With one-shots started at 5
// and 4 and a loop at 3, the one at 4 goes. Loops are never taken, so -1 means all channels loop.
int SdlMixer::FreeChannel() {
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].id == 0 || !Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
  int oldest = -1;
  for (size_t i = 0; i < channels_.size(); ++i)
    if (!channels_[i].loop && (oldest < 0 || channels_[i].startedAt < channels_[static_cast<size_t>(oldest)].startedAt))
      oldest = static_cast<int>(i);
  if (oldest >= 0) Mix_HaltChannel(oldest);
  return oldest;
}

VoiceId SdlMixer::Play(const VoiceStart& start) {
  if (!start.clip || start.clip->frames() == 0) return 0;
  Mix_Chunk* chunk = ChunkFor(*start.clip, start.pitch);
  if (!chunk) return 0;
  const int ch = FreeChannel();
  if (ch < 0) {
    if (droppedLogged_++ < 5) Debug::LogWarning("audio: all voices are looping, '" + start.clip->name() + "' dropped");
    return 0;
  }
  // Set before playing, so the sound does not start at the channel's previous volume.
  Mix_Volume(ch, ToMixVolume(start.volume));
  Mix_Resume(ch);  // a channel taken over from a paused voice
  if (Mix_PlayChannel(ch, chunk, start.loop ? -1 : 0) < 0) {
    Debug::LogError("audio: cannot play '" + start.clip->name() + "': " + Mix_GetError());
    return 0;
  }
  Channel& c = channels_[static_cast<size_t>(ch)];
  // The new id replaces the old one, which from now on reads as finished. Holding the clip keeps
  // its samples and chunk alive during playback.
  c.id = nextId_++;
  c.clip = start.clip;
  c.loop = start.loop;
  c.startedAt = ++playCount_;
  return c.id;
}

void SdlMixer::Stop(VoiceId id) {
  const int ch = ChannelOf(id);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  channels_[static_cast<size_t>(ch)] = Channel{};
}

void SdlMixer::SetPaused(VoiceId id, bool paused) {
  const int ch = ChannelOf(id);
  if (ch < 0) return;
  // Remembered even while everything is paused, so that SetAllPaused(false) knows which voices to
  // leave silent.
  channels_[static_cast<size_t>(ch)].paused = paused;
  if (paused)
    Mix_Pause(ch);
  else if (!allPaused_)
    Mix_Resume(ch);
}

void SdlMixer::SetVolume(VoiceId id, float volume) {
  const int ch = ChannelOf(id);
  if (ch >= 0) Mix_Volume(ch, ToMixVolume(volume));
}

bool SdlMixer::IsActive(VoiceId id) const {
  const int ch = ChannelOf(id);
  // Mix_Playing also counts paused channels, so a paused voice stays active.
  return ch >= 0 && Mix_Playing(ch);
}

void SdlMixer::SetAllPaused(bool paused) {
  allPaused_ = paused;
  for (size_t i = 0; i < channels_.size(); ++i) {
    if (channels_[i].id == 0) continue;
    if (paused)
      Mix_Pause(static_cast<int>(i));
    else if (!channels_[i].paused)
      Mix_Resume(static_cast<int>(i));
  }
}

// Clears the records of ended voices, mainly to release their clips; IsActive already reports them
// finished before this runs.
void SdlMixer::Update(float) {
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].id != 0 && !Mix_Playing(static_cast<int>(i))) channels_[i] = Channel{};
}

int SdlMixer::activeVoices() const {
  int n = 0;
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].id != 0 && Mix_Playing(static_cast<int>(i))) ++n;
  return n;
}

}  // namespace qf
