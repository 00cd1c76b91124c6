// Music_System: the one music player of the run. After each scene load it reads the new main
// camera's Music_Manager and switches playlist only when the kind changes (menu ↔ course), so the
// menu and the store share one running track. Tracks of a playlist follow one another and wrap.
#pragma once

#include <vector>

#include "flow/music_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"

namespace game {

class Music_System : public qf::Component {
 public:
  std::vector<qf::AudioClipPtr> MusicsMenu;
  std::vector<qf::AudioClipPtr> MusicsGameplay;
  qf::Ref<qf::AudioSource> AS;
  Music_Manager::Scene_Type currentlyPlaying = Music_Manager::Scene_Type::None;
  qf::Ref<Music_Manager> MM;

  // Fills both playlists with the game's generated tracks as the sound bank's worker delivers them
  // (nothing without an audio system).
  void LoadGeneratedPlaylists();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  int currentMenuTrack() const { return Current_Menu; }
  int currentGameplayTrack() const { return Current_Gameplay; }

 private:
  void OnSceneLoaded();
  void PlayTrack(const std::vector<qf::AudioClipPtr>& list, int index);
  int Current_Menu = 0;
  int Current_Gameplay = 0;
  int subscription_ = -1;
};

}  // namespace game
