// DailyRewardManager: the menu's daily reward. Once per calendar day the player collects the coins
// of today's card (twice as many after a video); cards run in blocks of five collections and the
// fifth-day card adds an aim laser. While nothing is due the menu button is dimmed and counts down
// to midnight.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "flow/daily_reward_button.h"
#include "flow/shine_script.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

// A local calendar date and time of day.
struct LocalDateTime {
  int year = 2018, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

// The device's local time now.
LocalDateTime LocalNow();

class DailyRewardManager : public qf::Component {
 public:
  int TodayDay = 0, TodayMonth = 0, TodayYear = 0;
  int RewardDay = 1, RewardMonth = 1, RewardYear = 2018;
  int CollectedRewards = 0;
  qf::Ref<qf::GameObject> DailyRewardPoup;
  std::vector<qf::Ref<DailyRewardButton>> RewardButtons;
  int RewardToGive = 0;
  bool isLaserReward = false;
  qf::Color ColTextActive = qf::Color::White(), ColTextInactive{0.66f, 0.72f, 0.8f, 1};
  qf::Color ColTBGActive = qf::Color::White(), ColTBGInActive{0, 0, 0, 0.4f}, ColTBGCurrent = qf::Color::White();
  qf::SpritePtr SCoinActive, SCoinInActive, SActive, SInActive;
  qf::Ref<qf::Transform> ParticlePos;
  qf::Ref<ShineScript> SS;
  qf::Ref<qf::Text> T1;
  int DiffHours = 0, DiffMinutes = 0, DiffSeconds = 0;
  qf::Ref<qf::GameObject> Timer;
  qf::Ref<qf::CanvasGroup> CG;
  // Where "today" comes from; the device clock unless a test sets another.
  std::function<LocalDateTime()> Clock = LocalNow;

  void Start() override;

  void ShowPopup();
  void HidePopup();
  void CollectDailyReward(bool FromDoubled);
  void CheckFurther() {}
  void BannerAfterDoubleReward() {}

  bool IsDailyBonus();
  void CompareDates();
  void CheckRemainingTime();
  void CalculateBonus();
  void UpdateDailyRewardPopup();

  // Coins of the card standing for collection number dayValue (from 1).
  static int RewardFor(int dayValue);

 private:
  void UpdateTimerText();
};

}  // namespace game
