/*
 * Supplies the scene's music player: an assigned MusicMan is used as it is, otherwise Awake
 * registers a code-built template and loads it by name.
 */
#include "flow/instantiate_music.h"

#include "flow/dont_destroy_on_load.h"
#include "flow/music_system.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

void InstantiateMusic::RegisterTemplate() {
  if (Resources::Has("MusicPlayer")) return;
  Resources::Register("MusicPlayer", [] {
    GameObject* go = GameObject::Create("MusicPlayer");
    AudioSource* source = go->AddComponent<AudioSource>();
    source->loop = false;
    // The saved volume is read whenever this factory runs, not when the template is registered.
    source->SetVolume(PlayerPrefs::GetFloat(kMusicVolume, kMusicVolumeDefault));
    Music_System* music = go->AddComponent<Music_System>();
    music->AS = source;
    music->LoadGeneratedPlaylists();
    go->AddComponent<DontDestroy_OnLoad>();
    return go;
  });
}

void InstantiateMusic::Awake() {
  if (!MusicMan) {
    RegisterTemplate();
    MusicMan = Resources::Load("MusicPlayer");
  }
  if (MusicMan) Instantiate(MusicMan);
}

}  // namespace game
