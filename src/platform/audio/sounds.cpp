/*
 * Turns sound names into clips, on the calling thread or through one worker. A background job
 * enters queue_ and pending_ in Queue, is loaded by WorkerLoop, waits in done_ and reaches
 * effects_ or music_ in Deliver. Get and Music look in those maps first and otherwise use Take,
 * which joins a pending job or does the work itself. The maps and waiting_ have no lock and belong
 * to the main thread; queue_, pending_, done_ and the two worker flags are shared under mutex_.
 * CheckStamp has to come before Load and Cache, because it settles writable_.
 */
#include "platform/audio/sounds.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/audio/audio_system.h"
#include "platform/audio/ogg_vorbis.h"
#include "platform/audio/synth/synth.h"
#include "platform/audio/wav.h"
#include "platform/core/thread_priority.h"
#include "platform/core/debug.h"
#include "platform/core/private_file.h"

namespace qf {
namespace fs = std::filesystem;

namespace {
std::string StampText() {
  return "quillfen-sounds " + std::to_string(Synth::kVersion) + " " + std::to_string(Synth::kSampleRate) + " ogg\n";
}
// Files a cache of another version may hold: sounds (WAV in older versions) and half-written ones.
bool CacheFile(const fs::path& p) {
  const std::string name = p.filename().string();
  return p.extension() == ".wav" || p.extension() == ".ogg" || name.find(".tmp") != std::string::npos;
}
}  // namespace

// The job in hand is finished (and cached); the rest of the queue is dropped.
SoundBank::~SoundBank() {
  {
    // stop_ changes under the mutex so that the worker cannot test it and then miss the wake-up.
    // Callbacks still in waiting_ are dropped without being run.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

SoundBank::Job SoundBank::MusicJob(std::string_view kind, int index) {
  return {Synth::MusicName(kind, index), std::string(kind), index};
}

// Once per bank, by whichever thread needs the cache first: normally the worker, so that a first
// start's folder set-up and synced stamp write stay off the main thread.
void SoundBank::CheckStamp() { std::call_once(stampChecked_, [this] { CheckStampNow(); }); }

void SoundBank::CheckStampNow() {
  const fs::path stamp = fs::path(folder_) / "version.txt";
  std::string found;
  {
    // A missing stamp reads as an empty string and so counts as a mismatch. The block closes the
    // file before it is written again.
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
  // Old files go before the new stamp is written: a run cut short in between finds the old stamp
  // next time and clears the folder again.
  for (const auto& entry : fs::directory_iterator(folder_, ec))
    if (CacheFile(entry.path())) fs::remove(entry.path(), ec);
  if (!WritePrivateFile(stamp.string(), StampText(), &why)) {
    Debug::LogWarning("audio: cannot write " + stamp.string() + "; sounds are rendered at every start");
    writable_ = false;
  }
}

// Runs on the worker or the main thread; touches nothing but the files and its arguments.
AudioClipPtr SoundBank::Load(const Job& job, std::vector<std::string>* warnings, SynthSound* rendered) const {
  const std::string path = (fs::path(folder_) / (job.key + ".ogg")).string();
  std::error_code ec;
  // writable_ guards reading too: when it is false the stamp was not renewed, so files found here
  // may come from another version.
  if (writable_ && fs::exists(path, ec)) {
    WavData d;
    std::string why;
    if (ReadOggVorbis(path, &d, &why)) return AudioClip::FromPcm16(std::move(d.pcm), d.sampleRate, d.channels, job.key);
    warnings->push_back("audio: " + why + "; rendering " + job.key + " again");
  }
  bool ok = job.kind.empty() ? Synth::RenderEffect(job.key, rendered) : Synth::RenderMusic(job.kind, job.index, rendered);
  if (!ok) return nullptr;
  return AudioClip::FromPcm16(FloatToPcm16(rendered->samples), rendered->sampleRate, rendered->channels, job.key);
}

void SoundBank::Cache(const std::string& key, const SynthSound& s, std::vector<std::string>* warnings) const {
  // Samples are empty after a cache hit, when there is nothing to write. The channel test protects
  // the division into frames below: 88200 stereo samples are 44100 frames.
  if (!writable_ || s.samples.empty() || s.channels <= 0) return;
  const std::string path = (fs::path(folder_) / (key + ".ogg")).string();
  std::string error;
  if (!WriteOggVorbis(path, s.samples.data(), s.samples.size() / s.channels, s.sampleRate, s.channels, kCacheQuality, &error))
    warnings->push_back("audio: cannot cache " + key + ": " + error);
}

AudioClipPtr SoundBank::Take(const Job& job) {
  CheckStamp();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (pending_.count(job.key)) {
      // Needed now: it goes next (or is already in hand).
      auto it = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.key == job.key; });
      // A pending job missing from the queue is the one the worker has in hand. Moving a queued
      // one to the front limits the wait to the job in hand and this one.
      if (it != queue_.end()) {
        Job j = *it;
        queue_.erase(it);
        queue_.push_front(std::move(j));
      }
      // The worker fills done_ and clears pending_ under one lock, so the result is in done_ as
      // soon as this wait ends.
      finished_.wait(lock, [&] { return !pending_.count(job.key); });
    }
  }
  // Must follow the block above, since Deliver locks the same non-recursive mutex. It also runs
  // the callbacks of other finished tracks, so these can fire inside Get or Music.
  Deliver();
  if (auto it = effects_.find(job.key); it != effects_.end()) return it->second;
  if (auto it = music_.find(job.key); it != music_.end())
    if (AudioClipPtr held = it->second.lock()) return held;
  std::vector<std::string> warnings;
  SynthSound rendered;
  AudioClipPtr clip = Load(job, &warnings, &rendered);
  Cache(job.key, rendered, &warnings);
  for (const std::string& w : warnings) Debug::LogWarning(w);
  return clip;
}

AudioClipPtr SoundBank::Get(std::string_view name) {
  if (auto it = effects_.find(name); it != effects_.end()) return it->second;
  if (!Synth::HasEffect(name)) {
    Debug::LogError("audio: no sound named '" + std::string(name) + "'");
    return nullptr;
  }
  const std::string key(name);
  AudioClipPtr clip = Take(EffectJob(key));
  // A failed load is not remembered, so the next call tries again.
  if (clip) effects_[key] = clip;
  return clip;
}

AudioClipPtr SoundBank::Music(std::string_view kind, int index) {
  if (index < 0 || index >= Synth::MusicCount(kind)) {
    Debug::LogError("audio: no " + std::string(kind) + " music track " + std::to_string(index));
    return nullptr;
  }
  const Job job = MusicJob(kind, index);
  if (auto it = music_.find(job.key); it != music_.end())
    if (AudioClipPtr held = it->second.lock()) return held;
  AudioClipPtr clip = Take(job);
  if (clip) music_[job.key] = clip;
  return clip;
}

int SoundBank::MusicCount(std::string_view kind) { return Synth::MusicCount(kind); }

void SoundBank::Queue(const Job& job) {
  if (effects_.count(job.key)) return;
  if (auto it = music_.find(job.key); it != music_.end() && !it->second.expired()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // insert refuses a key that is already queued or in hand, so a sound is never pending twice.
    if (!pending_.insert(job.key).second) return;
    queue_.push_back(job);
    if (!worker_.joinable()) worker_ = std::thread([this] {
      LowerThisThreadsPriority();
      WorkerLoop();
    });
  }
  wake_.notify_one();
}

void SoundBank::MusicWhenReady(std::string_view kind, int index, std::function<void(AudioClipPtr)> ready) {
  if (index < 0 || index >= Synth::MusicCount(kind)) {
    Debug::LogError("audio: no " + std::string(kind) + " music track " + std::to_string(index));
    if (ready) ready(nullptr);
    return;
  }
  const Job job = MusicJob(kind, index);
  if (auto it = music_.find(job.key); it != music_.end())
    if (AudioClipPtr held = it->second.lock()) {
      if (ready) ready(held);
      return;
    }
  // Several callbacks may wait for one key: two requests for a track still being loaded leave two
  // entries here but one job. An empty callback just queues the track.
  if (ready) waiting_.emplace(job.key, std::move(ready));
  Queue(job);
}

void SoundBank::PrepareInBackground() {
  if (Synth::MusicCount("menu") > 0) Queue(MusicJob("menu", 0));
  for (const std::string& name : Synth::EffectNames()) Queue(EffectJob(name));
  for (const char* kind : {"menu", "course"})
    for (int i = 0; i < MusicCount(kind); ++i) Queue(MusicJob(kind, i));
}

void SoundBank::WorkerLoop() {
  CheckStamp();
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      // pending_ loses the key once the clip is handed over, so working_ keeps busy() true until
      // the cache step is over too.
      working_ = true;
    }
    // Done gets a copy of the job, because job.key is still needed after done has been moved away.
    Done done{job, nullptr, {}};
    SynthSound rendered;
    done.clip = Load(job, &done.warnings, &rendered);
    {
      // Handed over before the cache file is encoded: the sound is playable meanwhile.
      std::lock_guard<std::mutex> lock(mutex_);
      done_.push_back(std::move(done));
      pending_.erase(job.key);
    }
    finished_.notify_all();
    // Cached even when stopping, so that short runs still fill the cache bit by bit.
    std::vector<std::string> warnings;
    Cache(job.key, rendered, &warnings);
    std::lock_guard<std::mutex> lock(mutex_);
    // The first warnings left with the clip, so later ones travel in an entry with an empty key,
    // which Deliver logs and then skips.
    if (!warnings.empty()) done_.push_back({Job{}, nullptr, std::move(warnings)});
    working_ = false;
  }
}

void SoundBank::Deliver() {
  std::vector<Done> done;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping keeps the lock short and leaves it free for the callbacks, which may queue more
    // tracks and need it.
    done.swap(done_);
  }
  for (Done& d : done) {
    for (const std::string& w : d.warnings) Debug::LogWarning(w);
    if (d.job.key.empty()) continue;
    if (d.clip) {
      if (d.job.kind.empty()) effects_[d.job.key] = d.clip;
      else music_[d.job.key] = d.clip;
    }
    // Callbacks leave waiting_ before they run, and they run with a null clip after a failed load.
    // One that then asks for the same track again would otherwise add its entry to the range about
    // to be erased and never be called.
    std::vector<std::function<void(AudioClipPtr)>> ready;
    auto [from, to] = waiting_.equal_range(d.job.key);
    for (auto it = from; it != to; ++it) ready.push_back(std::move(it->second));
    waiting_.erase(from, to);
    for (auto& r : ready) r(d.clip);
  }
}

bool SoundBank::busy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return working_ || !pending_.empty() || !done_.empty();
}

// Effects stay in memory, but each music clip is let go at once, so tracks do not pile up.
void SoundBank::PrepareAll() {
  for (const std::string& name : Synth::EffectNames()) Get(name);
  for (const char* kind : {"menu", "course"})
    for (int i = 0; i < MusicCount(kind); ++i) Music(kind, i);
}

AudioClipPtr Sounds::Get(std::string_view name) { return AudioSystem::Get()->sounds().Get(name); }
AudioClipPtr Sounds::Music(std::string_view kind, int index) { return AudioSystem::Get()->sounds().Music(kind, index); }
int Sounds::MusicCount(std::string_view kind) { return SoundBank::MusicCount(kind); }
void Sounds::MusicWhenReady(std::string_view kind, int index, std::function<void(AudioClipPtr)> ready) {
  AudioSystem::Get()->sounds().MusicWhenReady(kind, index, std::move(ready));
}
void Sounds::PrepareInBackground() { AudioSystem::Get()->sounds().PrepareInBackground(); }

}  // namespace qf
