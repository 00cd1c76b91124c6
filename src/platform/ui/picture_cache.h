// PictureCache: pictures made by code (level tiles, reward cards, flags), made once per engine and
// shared by every scene that shows them. MakeInBackground hands a list of makers to a worker thread,
// so a scene built later finds its pictures finished instead of drawing them pixel by pixel in its
// build frame. Makers run on the worker: they may only compute pixels and build the Sprite (no engine,
// no GL); the texture is uploaded on the main thread when it is first drawn. Get hands out the
// finished picture, waits for one the worker has in hand, or makes a missing one on the calling
// thread. The destructor lets the picture in hand finish and drops the rest.
// Pictures: the same, for the current engine's interface (a picture made at once without one).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ui/sprite.h"

namespace qf {

class PictureCache {
 public:
  using Maker = std::function<SpritePtr()>;

  PictureCache() = default;
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  SpritePtr Get(const std::string& key, const Maker& make);
  // Queues pictures not yet made or queued; the worker makes them in order.
  void MakeInBackground(std::vector<std::pair<std::string, Maker>> jobs);
  // Pictures queued or in hand.
  int pending() const;

 private:
  void WorkerLoop();

  mutable std::mutex mutex_;
  std::condition_variable wake_, made_;
  std::map<std::string, SpritePtr> done_;
  std::deque<std::pair<std::string, Maker>> queue_;
  std::string inHand_;
  bool stop_ = false;
  std::thread worker_;
};

class Pictures {
 public:
  static SpritePtr Get(const std::string& key, const PictureCache::Maker& make);
  static void MakeInBackground(std::vector<std::pair<std::string, PictureCache::Maker>> jobs);
};

}  // namespace qf
