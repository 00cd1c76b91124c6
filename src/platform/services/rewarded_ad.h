// The rewarded-video ad network as the game sees it: create an ad object for an ad unit, load it,
// ask whether it is loaded, show it. Every event arrives on the main thread. The phone build
// implements this over its ad SDK; the desktop build over DesktopAdNetwork, which behaves like a
// network (loads take time and may fail, a shown video plays for several seconds and can be
// closed early).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine_system.h"

namespace qf {

struct RewardedAdEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& error)> failedToLoad;
  std::function<void()> opening;
  std::function<void()> earned;  // watched to the end: the reward is due
  std::function<void()> closed;  // after earned, or without it when closed early
};

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  virtual void Load() = 0;
  virtual bool IsLoaded() const = 0;
  // Shows the loaded video; a call while not loaded does nothing.
  virtual void Show() = 0;
};

class RewardedAdNetwork : public EngineSystem {
 public:
  // Dropping the returned object cancels its load and its events.
  virtual std::shared_ptr<RewardedAd> Create(const std::string& adUnitId, RewardedAdEvents events) = 0;
  // A video covers the screen: the game's own back key handling stays quiet.
  virtual bool IsShowing() const = 0;

  // The network of the current engine, or null (a build without ads).
  static RewardedAdNetwork* Get();
};

}  // namespace qf
