#include "rewards/ad_rewarded.h"

#include "rewards/video_ad_handlers.h"

namespace game {
using namespace qf;

Ref<Ad_Rewarded> Ad_Rewarded::instance;

void Ad_Rewarded::Start() {
  instance = this;
  Invoke(&Ad_Rewarded::ReauestRewardedVideoNow_Overall, 2.0f);
}

void Ad_Rewarded::Write(const std::string& line) {
  Debug::Log(line.substr(0, line.size() - (!line.empty() && line.back() == '\n')));
  if (T) T->text += line;
}

void Ad_Rewarded::RequestRewardBasedVideo_Overall() {
  RewardedAdNetwork* network = RewardedAdNetwork::Get();
  if (!network) return;
  RewardedAdEvents ev;
  // The events hold a weak reference: after this service is destroyed they do nothing.
  Ref<Ad_Rewarded> self(this);
  ev.loaded = [self] { if (self) self->AdMobRewarded_OnVideoLoaded_Overall(); };
  ev.failedToLoad = [self](const std::string& m) { if (self) self->AdMobRewarded_OnVideoFailedToLoad_Overall(m); };
  ev.opening = [self] { if (self) self->AdMobRewarded_OnVideoOpen_Overall(); };
  ev.earned = [self] { if (self) self->AdMobRewarded_OnVideoComplete_Overall(); };
  ev.closed = [self] { if (self) self->AdMobRewarded_OnVideoClosed_Overall(); };
  rewardBasedVideo_Overall = network->Create(ID_Rewarded_Overall, std::move(ev));
  rewardBasedVideo_Overall->Load();
}

void Ad_Rewarded::AdMobRewarded_OnVideoLoaded_Overall() {
  if (EnableLogs) Write("Rewarded video loaded : Overall\n");
}

void Ad_Rewarded::AdMobRewarded_OnVideoFailedToLoad_Overall(const std::string& message) {
  if (EnableLogs) Write("Rewarded video failed to load  : Overall " + message + "\n");
  rewardBasedVideo_Overall.reset();
  ++Counter;
  if (Counter <= 2) RequestRewardBasedVideo_Overall();
}

void Ad_Rewarded::AdMobRewarded_OnVideoOpen_Overall() { Counter = 0; }

void Ad_Rewarded::AdMobRewarded_OnVideoComplete_Overall() {
  if (EnableLogs) Write("Rewarded video completed : Overall\n");
  if (!rewardDue_) return;  // a repeated event for a video that has paid already
  rewardDue_ = false;
  Grant(RewardType);
}

void Ad_Rewarded::AdMobRewarded_OnVideoClosed_Overall() {
  rewardDue_ = false;  // closed early: nothing is due, and a late "earned" pays nothing
  rewardBasedVideo_Overall.reset();
  RequestRewardBasedVideo_Overall();
}

void Ad_Rewarded::Show_AdMobRewardedVideo_Overall(const std::string& Reward_Type) {
  Write("Showing rewarded ad for : " + Reward_Type + "\n");
  RewardType = Reward_Type;
  if (!RewardedAdNetwork::Get()) {
    // A build without an ad network: the reward as if the video had been watched.
    Grant(RewardType);
    return;
  }
  if (!IsReady()) {
    RequestRewardBasedVideo_Overall();
    return;
  }
  rewardDue_ = true;
  rewardBasedVideo_Overall->Show();
}

namespace {
// The active handler of class H in the current scene: exactly one reward button of each kind is
// active while its video shows. None (the scene changed, the popup closed): nothing is granted.
template <class H>
bool GrantTo(void (H::*grant)()) {
  H* h = Engine::Current().FindObjectOfType<H>();
  if (!h || !h->isActiveAndEnabled()) return false;
  (h->*grant)();
  return true;
}
}  // namespace

void Ad_Rewarded::Grant(const std::string& type) {
  if (type == "Credits") {
    Write("Giving Reward - Credits\n");
    GrantTo(&VideoAd_For_ExtraCredits::GiveReward_ExtraCredits);
  } else if (type == "DailyBonus") {
    Write("Giving Reward - Daily Bonus\n");
    CancelInvoke(&Ad_Rewarded::GrantDailyBonus);
    Invoke(&Ad_Rewarded::GrantDailyBonus, 0.3f);
  } else if (type == "Continue_After_Fail") {
    Write("Giving Reward - Continue\n");
    GrantTo(&VideoAd_For_ContinueWith::GiveReward_ContinueWith);
  } else if (type == "DoubleReward_FS") {
    Write("Giving Reward - Double Fixed shots\n");
    GrantTo(&VideoAd_For_DoubleReward_FS::GiveReward_Double);
  } else if (type == "DoubleReward_TT") {
    Write("Giving Reward - Double time trial\n");
    GrantTo(&VideoAd_For_DoubleReward::GiveReward_Double);
  } else if (type == "DoubleReward_Multi") {
    Write("Giving Reward - Double multiplayer\n");
    GrantTo(&VideoAd_For_DoubleReward_Multi::GiveReward_Double);
  } else if (type == "Continue_With_45_Seconds") {
    Write("Giving Reward - Continue game time trial\n");
    GrantTo(&VideoAd_For_ContinueWith_Time::GiveReward_ContinueWith);
  } else if (type == "Shots") {
    GrantTo(&VideoAd_For_ExtraShots::GiveReward_ExtraShots);
  } else if (type == "ExtraTime") {
    GrantTo(&VideoAd_For_ExtraTime::GiveReward_ExtraTime);
  }
}

void Ad_Rewarded::GrantDailyBonus() { GrantTo(&VideoAd_For_DailyBonus::GiveReward_DailyBonus); }

}  // namespace game
