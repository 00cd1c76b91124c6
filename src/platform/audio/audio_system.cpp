#include "platform/audio/audio_system.h"

#include <filesystem>

#include "platform/audio/null_mixer.h"
#include "platform/audio/sdl_mixer.h"
#include "platform/core/data_dir.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"

namespace qf {

AudioSystem* AudioSystem::Install(Engine& engine, bool nullMixer) {
  if (AudioSystem* existing = engine.GetSystem<AudioSystem>()) return existing;
  std::unique_ptr<Mixer> mixer;
  if (!nullMixer) {
    std::string error;
    mixer = SdlMixer::Open(kVoices, &error);
    if (mixer)
      Debug::Log("audio: " + mixer->description());
    else
      Debug::LogWarning("audio: no sound device (" + error + "); playing silently");
  }
  if (!mixer) mixer = std::make_unique<NullMixer>(kVoices);
  return engine.AddSystem<AudioSystem>(engine, std::move(mixer));
}

AudioSystem* AudioSystem::Of(Engine& engine) {
  if (AudioSystem* s = engine.GetSystem<AudioSystem>()) return s;
  Debug::Log("audio: no audio system installed; using the null mixer");
  return Install(engine, true);
}

AudioSystem* AudioSystem::Get() { return Of(Engine::Current()); }

namespace {
// The data folder's sounds/; tools and tests that run without a data folder share one cache in
// the system's temporary folder rather than writing into the current directory.
std::string SoundCacheFolder() {
  if (!DataDir::Path().empty()) return DataDir::File("sounds");
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  return ((ec ? std::filesystem::path("/tmp") : tmp) / "quillfen-sound-cache").string();
}
}  // namespace

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<Mixer> mixer)
    : engine_(engine),
      mixer_(std::move(mixer)),
      music_(std::make_unique<MusicPlayer>(*mixer_)),
      sounds_(std::make_unique<SoundBank>(SoundCacheFolder())) {}

AudioSystem::~AudioSystem() {
  music_.reset();  // stops its voices while the mixer still exists
  sounds_.reset();  // its worker stops before the mixer goes
}

void AudioSystem::SetPaused(bool paused) {
  paused_ = paused;
  mixer_->SetAllPaused(paused);
}

void AudioSystem::OnFrameBegin() {
  sounds_->Deliver();
  if (paused_) return;
  const float dt = engine_.time.unscaledDeltaTime;
  mixer_->Update(dt);
  music_->Update(dt);
}

}  // namespace qf
