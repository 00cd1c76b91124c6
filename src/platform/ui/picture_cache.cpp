/*
 * Keeps one picture per key, made either by the caller that needs it or ahead of time by a worker
 * thread. A key moves from queue_ through inHand_ to done_, all guarded by one mutex, while the
 * makers themselves run unlocked. Makers can therefore run on either thread.
 */
#include "platform/ui/picture_cache.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/thread_priority.h"
#include "platform/ui/ui_system.h"

namespace qf {

PictureCache::~PictureCache() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    // Queued jobs are dropped, but one already being made is finished before the join returns.
    queue_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

SpritePtr PictureCache::Get(const std::string& key, const Maker& make) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const auto& j) { return j.first == key; });
    if (queued != queue_.end()) queue_.erase(queued);  // needed now: made here rather than waited for
    // Waits only if the worker is making this very key, which avoids making it twice.
    made_.wait(lock, [&] { return inHand_ != key; });
    if (auto it = done_.find(key); it != done_.end()) return it->second;
  }
  SpritePtr picture = make ? make() : nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  // If another thread stored the key meanwhile, emplace keeps the first picture and all callers
  // share it. A null result is remembered too.
  return done_.emplace(key, picture).first->second;
}

void PictureCache::MakeInBackground(std::vector<std::pair<std::string, Maker>> jobs) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& job : jobs) {
      // Skips jobs that are finished, in progress or, just below, already queued.
      if (!job.second || done_.count(job.first) || inHand_ == job.first) continue;
      if (std::any_of(queue_.begin(), queue_.end(), [&](const auto& j) { return j.first == job.first; })) continue;
      queue_.push_back(std::move(job));
    }
    if (queue_.empty()) return;
    if (!worker_.joinable()) worker_ = std::thread([this] {
      LowerThisThreadsPriority();
      WorkerLoop();
    });
  }
  wake_.notify_one();
}

int PictureCache::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(queue_.size()) + (inHand_.empty() ? 0 : 1);
}

void PictureCache::WorkerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    auto job = std::move(queue_.front());
    queue_.pop_front();
    inHand_ = job.first;
    lock.unlock();
    SpritePtr picture = job.second();
    lock.lock();
    // Stored before inHand_ is cleared and under the same lock, so a woken Get finds the picture.
    done_.emplace(job.first, std::move(picture));
    inHand_.clear();
    made_.notify_all();
  }
}

namespace {
PictureCache* CurrentCache() {
  Engine* engine = Engine::CurrentOrNull();
  UiSystem* ui = engine ? engine->GetSystem<UiSystem>() : nullptr;
  return ui ? &ui->pictures() : nullptr;
}
}  // namespace

SpritePtr Pictures::Get(const std::string& key, const PictureCache::Maker& make) {
  if (PictureCache* cache = CurrentCache()) return cache->Get(key, make);
  // Without a running interface nothing is cached, and each call makes its own picture.
  return make ? make() : nullptr;
}

void Pictures::MakeInBackground(std::vector<std::pair<std::string, PictureCache::Maker>> jobs) {
  // Without a cache the jobs are dropped; a later Get makes its picture on demand.
  if (PictureCache* cache = CurrentCache()) cache->MakeInBackground(std::move(jobs));
}

}  // namespace qf
