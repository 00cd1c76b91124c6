// DesktopAdNetwork: the desktop stand-in for the phone's ad SDK. A load answers after
// AdLoadBehaviour::loadSeconds of real time, failing as the behaviour says; a shown video is a
// full-screen overlay (DesktopVideoOverlay) that plays for videoSeconds with a countdown, a
// progress bar and a close button. While it shows, the game's clock stands still and its sound
// is paused, as behind a real video.
#pragma once

#include <memory>
#include <vector>

#include "platform/services/ad_load_behaviour.h"
#include "platform/services/rewarded_ad.h"

namespace qf {

class Engine;

class DesktopAdNetwork final : public RewardedAdNetwork {
 public:
  DesktopAdNetwork(Engine& engine, AdLoadBehaviour behaviour);
  ~DesktopAdNetwork() override;

  std::shared_ptr<RewardedAd> Create(const std::string& adUnitId, RewardedAdEvents events) override;
  bool IsShowing() const override;

  void OnFrameBegin() override;  // answers due loads
  void OnSceneUnloading() override;

  const AdLoadBehaviour& behaviour() const { return behaviour_; }
  int loadsStarted() const { return loadsStarted_; }

  struct Ad;  // one ad object's state

 private:
  friend struct Ad;
  Engine& engine_;
  AdLoadBehaviour behaviour_;
  std::vector<std::weak_ptr<Ad>> ads_;
  int loadsStarted_ = 0;
  int loadsAnswered_ = 0;
};

}  // namespace qf
