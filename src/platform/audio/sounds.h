// SoundBank: the game's sounds as clips, rendered by the synthesiser on first use and cached as
// WAV files in a folder (the data folder's "sounds/"), so later starts just load them. A stamp file
// records the synthesiser version; when it differs the cached WAVs are discarded and rendered
// anew. A damaged or unreadable cached file is logged and rendered again; a folder that cannot be
// written only costs the caching. Effects stay in memory once loaded; music is held weakly (the
// playlist that uses a track keeps it).
// Sounds: the same, for the current engine's AudioSystem.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace qf {

class SoundBank {
 public:
  explicit SoundBank(std::string folder) : folder_(std::move(folder)) {}

  // nullptr and a log line for an unknown name.
  AudioClipPtr Get(std::string_view name);
  AudioClipPtr Music(std::string_view kind, int index);
  static int MusicCount(std::string_view kind);
  // Renders whatever is missing from the cache (for a loading screen or a first-start step).
  void PrepareAll();

  const std::string& folder() const { return folder_; }

 private:
  template <class Render>
  AudioClipPtr Load(const std::string& name, Render render);
  void CheckStamp();

  std::string folder_;
  bool stampChecked_ = false;
  bool writable_ = true;
  std::map<std::string, AudioClipPtr, std::less<>> effects_;
  std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> music_;
};

class Sounds {
 public:
  static AudioClipPtr Get(std::string_view name);
  static AudioClipPtr Music(std::string_view kind, int index);
  static int MusicCount(std::string_view kind);
};

}  // namespace qf
