// Ad_Rewarded: the service that keeps one rewarded video ready. This holds the readiness the
// in-level prompts read; the ad object is the desktop stand-in for the phone's ad SDK: a load
// finishes after LoadSeconds unless FailLoads is set. Showing and granting rewards come with the
// video-reward handlers.
#pragma once

#include <memory>
#include <string>

#include "platform/core/core.h"

namespace game {

class Ad_Rewarded : public qf::Component {
 public:
  // One rewarded-ad object: loading until `loaded` turns true, or failed.
  struct RewardedAd {
    bool loaded = false;
    bool failed = false;
  };

  // The most recently started service.
  static qf::Ref<Ad_Rewarded> instance;

  std::shared_ptr<RewardedAd> rewardBasedVideo_Overall;
  std::string ID_Rewarded_Overall = "desktop-rewarded";
  std::string RewardType;
  int Counter = 0;
  bool EnableLogs = false;
  float LoadSeconds = 0.5f;
  bool FailLoads = false;

  void Start() override;

  // A video exists and reports loaded.
  bool IsReady() const { return rewardBasedVideo_Overall && rewardBasedVideo_Overall->loaded; }
  // True when the current service has a video ready (false without a service).
  static bool VideoReady() { return instance && instance->IsReady(); }

  void RequestRewardBasedVideo_Overall();
  void ReauestRewardedVideoNow_Overall() { RequestRewardBasedVideo_Overall(); }
  void AdMobRewarded_OnVideoLoaded_Overall();
  void AdMobRewarded_OnVideoFailedToLoad_Overall();

 private:
  void FinishLoad();
};

}  // namespace game
