// The nine video-reward handlers. Each sits on its reward button: ShowVideoAd (the button's
// click) asks Ad_Rewarded for a video under the handler's reward type when one is ready, and the
// service calls the handler's grant once the video was watched. A grant that comes when its
// reward no longer applies (the level ended, the reward was doubled already, the day's bonus was
// collected) pays nothing.
#pragma once

#include "flow/daily_reward_manager.h"
#include "flow/show_coins.h"
#include "flow/ui_manager.h"
#include "platform/core/core.h"
#include "rewards/check_rewarded_video.h"

namespace game {

// The shared part: the button's reward type, the show request and the celebration effect.
class VideoAd_Button : public qf::Component {
 public:
  qf::Ref<UI_Manager> UM;
  qf::Ref<qf::Transform> ParticlePos;
  // The popup that holds the button, closed after the grant (the extra-shots prompt); optional.
  qf::Ref<qf::GameObject> Popup;

  void ShowVideoAd();
  virtual const char* RewardType() const = 0;

 protected:
  void Celebrate();
  void ClosePopup();
  // The level is still being played (not completed, not failed, not left).
  bool LevelInPlay() const;
};

// The double-reward buttons retire after one use.
class VideoAd_DoubleButton : public VideoAd_Button {
 public:
  qf::Ref<Check_RewardedVideo> CRV;
  bool retired() const { return retired_; }

 protected:
  void Retire();
  // Back to a fresh button (for a result that can be doubled again).
  void Rearm();
  bool retired_ = false;
};

class VideoAd_For_ExtraCredits final : public VideoAd_Button {
 public:
  int RewardCredits = 50;
  qf::Ref<ShowCoins> SC;
  const char* RewardType() const override { return "Credits"; }
  void GiveReward_ExtraCredits();
};

class VideoAd_For_ExtraShots final : public VideoAd_Button {
 public:
  const char* RewardType() const override { return "Shots"; }
  void GiveReward_ExtraShots();
};

class VideoAd_For_ExtraTime final : public VideoAd_Button {
 public:
  const char* RewardType() const override { return "ExtraTime"; }
  void GiveReward_ExtraTime();
};

class VideoAd_For_ContinueWith final : public VideoAd_Button {
 public:
  const char* RewardType() const override { return "Continue_After_Fail"; }
  void GiveReward_ContinueWith();
};

class VideoAd_For_ContinueWith_Time final : public VideoAd_Button {
 public:
  const char* RewardType() const override { return "Continue_With_45_Seconds"; }
  void GiveReward_ContinueWith();
};

class VideoAd_For_DoubleReward_FS final : public VideoAd_DoubleButton {
 public:
  const char* RewardType() const override { return "DoubleReward_FS"; }
  void GiveReward_Double();
};

class VideoAd_For_DoubleReward final : public VideoAd_DoubleButton {
 public:
  const char* RewardType() const override { return "DoubleReward_TT"; }
  void GiveReward_Double();
};

// Multiplayer's result screen holds this one; the grant adds 100 coins and shows "200".
// The match's double button retires for one result: a rematch's win can be doubled again, and a
// grant that arrives when no win shows (a rematch already started) pays nothing.
class VideoAd_For_DoubleReward_Multi final : public VideoAd_DoubleButton {
 public:
  qf::Ref<qf::Text> RewardText;
  const char* RewardType() const override { return "DoubleReward_Multi"; }
  void OnEnable() override { RearmForNewResult(); }
  void GiveReward_Double();

 private:
  void RearmForNewResult();
  int retiredFor_ = -1;  // the match result it was used on
};

class VideoAd_For_DailyBonus final : public VideoAd_Button {
 public:
  qf::Ref<DailyRewardManager> DRM;
  const char* RewardType() const override { return "DailyBonus"; }
  void GiveReward_DailyBonus();
};

}  // namespace game
