#include "platform/audio/sounds.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/audio/audio_system.h"
#include "platform/audio/synth/synth.h"
#include "platform/audio/wav.h"
#include "platform/core/debug.h"
#include "platform/core/private_file.h"

namespace qf {
namespace fs = std::filesystem;

namespace {
std::string StampText() {
  return "quillfen-sounds " + std::to_string(Synth::kVersion) + " " + std::to_string(Synth::kSampleRate) + "\n";
}
}  // namespace

void SoundBank::CheckStamp() {
  if (stampChecked_) return;
  stampChecked_ = true;
  const fs::path stamp = fs::path(folder_) / "version.txt";
  std::string found;
  {
    std::ifstream in(stamp);
    std::stringstream ss;
    ss << in.rdbuf();
    found = ss.str();
  }
  if (found == StampText()) return;

  std::error_code ec;
  std::string why;
  if (!MakePrivateFolder(folder_, &why)) {
    Debug::LogWarning("audio: cannot create the sound cache " + folder_ + " (" + why +
                      "); sounds are rendered at every start");
    writable_ = false;
    return;
  }
  for (const auto& entry : fs::directory_iterator(folder_, ec))
    if (entry.path().extension() == ".wav") fs::remove(entry.path(), ec);
  if (!WritePrivateFile(stamp.string(), StampText(), &why)) {
    Debug::LogWarning("audio: cannot write " + stamp.string() + "; sounds are rendered at every start");
    writable_ = false;
  }
}

template <class Render>
AudioClipPtr SoundBank::Load(const std::string& name, Render render) {
  CheckStamp();
  const std::string path = (fs::path(folder_) / (name + ".wav")).string();
  std::error_code ec;
  if (writable_ && fs::exists(path, ec)) {
    if (AudioClipPtr clip = AudioClip::FromWav(path)) return clip;
    Debug::LogWarning("audio: rendering " + name + " again");
  }
  SynthSound s;
  if (!render(&s)) return nullptr;
  std::vector<int16_t> pcm = FloatToPcm16(s.samples);
  if (writable_) {
    std::string error;
    if (!WriteWav(path, pcm.data(), pcm.size() / s.channels, s.sampleRate, s.channels, &error))
      Debug::LogWarning("audio: cannot cache " + name + ": " + error);
  }
  return AudioClip::FromPcm16(std::move(pcm), s.sampleRate, s.channels, name);
}

AudioClipPtr SoundBank::Get(std::string_view name) {
  if (auto it = effects_.find(name); it != effects_.end()) return it->second;
  if (!Synth::HasEffect(name)) {
    Debug::LogError("audio: no sound named '" + std::string(name) + "'");
    return nullptr;
  }
  const std::string key(name);
  AudioClipPtr clip = Load(key, [&](SynthSound* s) { return Synth::RenderEffect(key, s); });
  if (clip) effects_[key] = clip;
  return clip;
}

AudioClipPtr SoundBank::Music(std::string_view kind, int index) {
  if (index < 0 || index >= Synth::MusicCount(kind)) {
    Debug::LogError("audio: no " + std::string(kind) + " music track " + std::to_string(index));
    return nullptr;
  }
  const std::string key = Synth::MusicName(kind, index);
  if (auto it = music_.find(key); it != music_.end())
    if (AudioClipPtr held = it->second.lock()) return held;
  const std::string k(kind);
  AudioClipPtr clip = Load(key, [&](SynthSound* s) { return Synth::RenderMusic(k, index, s); });
  if (clip) music_[key] = clip;
  return clip;
}

int SoundBank::MusicCount(std::string_view kind) { return Synth::MusicCount(kind); }

void SoundBank::PrepareAll() {
  for (const std::string& name : Synth::EffectNames()) Get(name);
  for (const char* kind : {"menu", "course"})
    for (int i = 0; i < MusicCount(kind); ++i) Music(kind, i);
}

AudioClipPtr Sounds::Get(std::string_view name) { return AudioSystem::Get()->sounds().Get(name); }
AudioClipPtr Sounds::Music(std::string_view kind, int index) { return AudioSystem::Get()->sounds().Music(kind, index); }
int Sounds::MusicCount(std::string_view kind) { return SoundBank::MusicCount(kind); }

}  // namespace qf
