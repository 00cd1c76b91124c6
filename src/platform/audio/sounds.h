// SoundBank: the game's sounds as clips, rendered by the synthesiser on first use and cached as
// Ogg Vorbis files in a folder (the data folder's "sounds/"), so later starts just decode them. A
// stamp file records the synthesiser version and the cache format; when it differs the cached
// files are discarded and rendered anew. A damaged, partial or unreadable cached file is logged and
// rendered again, never played; a folder that cannot be written only costs the caching. Effects
// stay in memory once loaded; music is held weakly (the playlist that uses a track keeps it).
// PrepareInBackground moves the work off the main thread: one worker thread loads or renders the
// first menu track, then every effect, then the other tracks; finished clips are handed over on the
// main thread in Deliver (the audio system calls it at every frame begin), where the callbacks of
// MusicWhenReady run. Get and Music wait for the worker when it has that sound in hand.
// Sounds: the same, for the current engine's AudioSystem.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/synth/synth.h"

namespace qf {

class SoundBank {
 public:
  // Vorbis quality of the cache (−0.1 … 1): the whole cache stays within a few megabytes.
  static constexpr float kCacheQuality = 0.3f;

  explicit SoundBank(std::string folder) : folder_(std::move(folder)) {}
  ~SoundBank();  // stops the worker once the sound in hand is done and cached
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // nullptr and a log line for an unknown name.
  AudioClipPtr Get(std::string_view name);
  AudioClipPtr Music(std::string_view kind, int index);
  static int MusicCount(std::string_view kind);
  // ready(clip) runs on the main thread once the track is loaded or rendered (clip is null when it
  // could not be); right away when the track is already held. The work runs on the worker.
  void MusicWhenReady(std::string_view kind, int index, std::function<void(AudioClipPtr)> ready);
  // Queues every sound on the worker: the first menu track, the effects, the other tracks.
  void PrepareInBackground();
  // Hands finished work over (main thread).
  void Deliver();
  // Whether the worker has sounds queued, in hand or not yet handed over.
  bool busy() const;
  // Renders whatever is missing from the cache, on the calling thread (tools, tests).
  void PrepareAll();

  const std::string& folder() const { return folder_; }

 private:
  struct Job {
    std::string key;  // file name without extension: "hit", "music_menu_0"
    std::string kind;  // empty for an effect
    int index = 0;
  };
  struct Done {
    Job job;
    AudioClipPtr clip;
    std::vector<std::string> warnings;
  };
  // Decodes the cached file or renders (then *rendered holds the samples to cache).
  AudioClipPtr Load(const Job& job, std::vector<std::string>* warnings, SynthSound* rendered) const;
  void Cache(const std::string& key, const SynthSound& rendered, std::vector<std::string>* warnings) const;
  AudioClipPtr Take(const Job& job);
  void Queue(const Job& job);
  void WorkerLoop();
  void CheckStamp();
  void CheckStampNow();
  static Job EffectJob(const std::string& name) { return {name, "", 0}; }
  static Job MusicJob(std::string_view kind, int index);

  std::string folder_;
  std::once_flag stampChecked_;
  bool writable_ = true;  // set by CheckStamp before any cache file is read or written
  std::map<std::string, AudioClipPtr, std::less<>> effects_;
  std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> music_;
  std::multimap<std::string, std::function<void(AudioClipPtr)>> waiting_;

  // Shared with the worker.
  mutable std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::deque<Job> queue_;
  std::set<std::string> pending_;  // queued or in hand
  std::vector<Done> done_;
  bool stop_ = false;
  bool working_ = false;  // a sound in hand, until it is cached
  std::thread worker_;
};

class Sounds {
 public:
  static AudioClipPtr Get(std::string_view name);
  static AudioClipPtr Music(std::string_view kind, int index);
  static int MusicCount(std::string_view kind);
  static void MusicWhenReady(std::string_view kind, int index, std::function<void(AudioClipPtr)> ready);
  static void PrepareInBackground();
};

}  // namespace qf
