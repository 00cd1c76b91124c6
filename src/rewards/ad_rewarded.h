// Ad_Rewarded: the service that keeps one rewarded video ready from the ad network, shows it when
// a reward button asks, and hands the reward to the active handler of that reward type in the
// current scene once the network reports the video watched. One grant per shown video: a repeated
// or late "earned" event pays nothing, and a handler that is gone (the scene changed) is not
// looked for in the next scene.
#pragma once

#include <memory>
#include <string>

#include "platform/core/core.h"
#include "platform/services/rewarded_ad.h"
#include "platform/ui/text.h"

namespace game {

class Ad_Rewarded : public qf::Component {
 public:
  // The most recently started service.
  static qf::Ref<Ad_Rewarded> instance;

  std::shared_ptr<qf::RewardedAd> rewardBasedVideo_Overall;
  std::string ID_Rewarded_Overall = "desktop-rewarded-overall";
  std::string RewardType;
  int Counter = 0;
  bool EnableLogs = false;
  qf::Ref<qf::Text> T;  // diagnostic panel; lines are written only when it exists

  void Start() override;

  // A video exists and reports loaded.
  bool IsReady() const { return rewardBasedVideo_Overall && rewardBasedVideo_Overall->IsLoaded(); }
  // True when the current service has a video ready (false without a service).
  static bool VideoReady() { return instance && instance->IsReady(); }

  void Show_AdMobRewardedVideo_Overall(const std::string& Reward_Type);
  void RequestRewardBasedVideo_Overall();
  void ReauestRewardedVideoNow_Overall() { RequestRewardBasedVideo_Overall(); }

  void AdMobRewarded_OnVideoLoaded_Overall();
  void AdMobRewarded_OnVideoFailedToLoad_Overall(const std::string& message);
  void AdMobRewarded_OnVideoOpen_Overall();
  void AdMobRewarded_OnVideoComplete_Overall();
  void AdMobRewarded_OnVideoClosed_Overall();

  // Grants the reward of `type` now (the handler's grant, or the daily bonus 0.3 s later).
  void Grant(const std::string& type);

 private:
  void GrantDailyBonus();
  void Write(const std::string& line);
  bool rewardDue_ = false;  // a video was shown and has not paid yet
};

}  // namespace game
