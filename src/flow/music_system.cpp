#include "flow/music_system.h"

#include "platform/render/render.h"

namespace game {
using namespace qf;

void Music_System::LoadGeneratedPlaylists() {
  if (!AudioSystem::Get()) return;
  MusicsMenu.clear();
  MusicsGameplay.clear();
  // Loading and rendering run on the sound bank's worker, the first menu track first; each track
  // joins its playlist as it arrives, and Update starts a playlist that was still empty.
  Sounds::PrepareInBackground();
  Ref<Music_System> self = this;
  for (int i = 0; i < Sounds::MusicCount("menu"); ++i)
    Sounds::MusicWhenReady("menu", i, [self](AudioClipPtr clip) {
      if (self && clip) self->MusicsMenu.push_back(clip);
    });
  for (int i = 0; i < Sounds::MusicCount("course"); ++i)
    Sounds::MusicWhenReady("course", i, [self](AudioClipPtr clip) {
      if (self && clip) self->MusicsGameplay.push_back(clip);
    });
}

void Music_System::Awake() {
  if (!AS) AS = GetComponent<AudioSource>();
}

void Music_System::OnEnable() {
  if (subscription_ >= 0) return;
  Ref<Music_System> self = this;
  subscription_ = SceneManager::AddSceneLoaded([self](SceneInfo, LoadSceneMode) {
    if (self) self->OnSceneLoaded();
  });
}

void Music_System::OnDisable() {
  if (subscription_ >= 0) SceneManager::RemoveSceneLoaded(subscription_);
  subscription_ = -1;
}

void Music_System::OnSceneLoaded() {
  MM = nullptr;
  GameObject* cam = GameObject::FindWithTag("MainCamera");
  if (cam) MM = cam->GetComponent<Music_Manager>();
  if (!MM || MM->SceneType == currentlyPlaying) return;
  switch (MM->SceneType) {
    case Music_Manager::Scene_Type::Menu:
      currentlyPlaying = Music_Manager::Scene_Type::Menu;
      Current_Menu = 0;
      PlayTrack(MusicsMenu, Current_Menu);
      break;
    case Music_Manager::Scene_Type::Gameplay:
      currentlyPlaying = Music_Manager::Scene_Type::Gameplay;
      Current_Gameplay = 0;
      PlayTrack(MusicsGameplay, Current_Gameplay);
      break;
    case Music_Manager::Scene_Type::None:
      break;
  }
}

void Music_System::PlayTrack(const std::vector<AudioClipPtr>& list, int index) {
  if (!AS) return;
  AS->Stop();
  // A playlist still waiting for its tracks leaves the source empty, so Update starts it at the
  // chosen track (not the one after) once it arrives.
  AS->clip = nullptr;
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  AS->clip = list[static_cast<size_t>(index)];
  AS->Play();
}

void Music_System::Update() {
  if (!MM || !AS || AS->isPlaying()) return;
  const bool waiting = !AS->clip;  // the playlist had no track yet when it was chosen
  if (currentlyPlaying == Music_Manager::Scene_Type::Gameplay) {
    if (MusicsGameplay.empty() || (waiting && Current_Gameplay >= static_cast<int>(MusicsGameplay.size()))) return;
    if (!waiting) Current_Gameplay = (Current_Gameplay + 1) % static_cast<int>(MusicsGameplay.size());
    PlayTrack(MusicsGameplay, Current_Gameplay);
  } else {
    if (MusicsMenu.empty() || (waiting && Current_Menu >= static_cast<int>(MusicsMenu.size()))) return;
    if (!waiting) Current_Menu = (Current_Menu + 1) % static_cast<int>(MusicsMenu.size());
    PlayTrack(MusicsMenu, Current_Menu);
  }
}

}  // namespace game
