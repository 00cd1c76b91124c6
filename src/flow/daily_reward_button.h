// DailyRewardButton: one day card of the daily-reward popup. The manager gives it its collection
// number and coins when the popup opens and puts it in one of three states.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class DailyRewardManager;

class DailyRewardButton : public qf::Component {
 public:
  enum class Reward_State { CollectedReward, CurrentReward, NextReward };

  int DayValue = 0;
  int RewardValue = 0;
  qf::Ref<qf::Text> TReward, TCollected, T_Day;
  qf::Ref<qf::Image> ImCollectedBG, Coin, MainImage;
  qf::Ref<qf::GameObject> RightMark, Lock;
  bool is5thDay = false;
  qf::Ref<DailyRewardManager> DRM;

  Reward_State state = Reward_State::NextReward;

  void SetState(Reward_State s);
};

}  // namespace game
