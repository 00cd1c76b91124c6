#include "rewards/ad_rewarded.h"

namespace game {
using namespace qf;

Ref<Ad_Rewarded> Ad_Rewarded::instance;

void Ad_Rewarded::Start() {
  instance = this;
  Invoke(&Ad_Rewarded::ReauestRewardedVideoNow_Overall, 2.0f);
}

void Ad_Rewarded::RequestRewardBasedVideo_Overall() {
  rewardBasedVideo_Overall = std::make_shared<RewardedAd>();
  CancelInvoke(&Ad_Rewarded::FinishLoad);
  Invoke(&Ad_Rewarded::FinishLoad, LoadSeconds);
}

void Ad_Rewarded::FinishLoad() {
  if (!rewardBasedVideo_Overall) return;
  if (FailLoads)
    AdMobRewarded_OnVideoFailedToLoad_Overall();
  else
    AdMobRewarded_OnVideoLoaded_Overall();
}

void Ad_Rewarded::AdMobRewarded_OnVideoLoaded_Overall() {
  if (rewardBasedVideo_Overall) rewardBasedVideo_Overall->loaded = true;
  if (EnableLogs) Debug::Log("Rewarded video loaded : Overall\n");
}

void Ad_Rewarded::AdMobRewarded_OnVideoFailedToLoad_Overall() {
  if (EnableLogs) Debug::Log("Rewarded video failed to load  : Overall desktop stand-in refused the load\n");
  rewardBasedVideo_Overall.reset();
  ++Counter;
  if (Counter <= 2) RequestRewardBasedVideo_Overall();
}

}  // namespace game
