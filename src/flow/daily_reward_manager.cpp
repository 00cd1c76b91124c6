/*
 * Decides from the saved date whether a reward is due, switches the menu button between awake and
 * counting down, and pays out. CompareDates is the hub: Start, a collection and the one-second
 * check all go through it. ShowPopup has to run before CollectDailyReward, since filling the cards
 * is what sets RewardToGive. The count and date of collections live in PlayerPrefs; the fields are
 * copies, read again when needed.
 */
#include "flow/daily_reward_manager.h"

#include <ctime>

#include "localization/dynamic_translation.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"
#include "services/analytics_manager.h"

namespace game {
using namespace qf;

namespace {
constexpr int kDayText = 12;
constexpr int kComeBackInText = 212;
}  // namespace

LocalDateTime LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// From the fifth collection on the amount stays at 120, so all cards of the second block (6 to 10)
// show 120.
int DailyRewardManager::RewardFor(int dayValue) {
  switch (dayValue) {
    case 1: return 25;
    case 2: return 50;
    case 3: return 75;
    case 4: return 100;
    default: return 120;
  }
}

void DailyRewardManager::Start() { CompareDates(); }

// Also refreshes the Today and Reward fields; CollectDailyReward saves the Today values set here.
// On the saved date itself the result is false. From 31 January to 1 February the month test
// passes although the day number drops.
bool DailyRewardManager::IsDailyBonus() {
  LocalDateTime now = Clock ? Clock() : LocalNow();
  TodayDay = now.day;
  TodayMonth = now.month;
  TodayYear = now.year;
  RewardDay = PlayerPrefs::GetInt(kRewardDay, kRewardDayDefault);
  RewardMonth = PlayerPrefs::GetInt(kRewardMonth, kRewardMonthDefault);
  RewardYear = PlayerPrefs::GetInt(kRewardYear, kRewardYearDefault);
  return RewardYear < TodayYear || RewardMonth < TodayMonth || RewardDay < TodayDay;
}

void DailyRewardManager::CompareDates() {
  if (IsDailyBonus()) {
    if (SS) SS->SetEnabled(true);
    if (Timer) Timer->SetActive(false);
    if (CG) {
      CG->interactable = true;
      CG->alpha = 1.0f;
    }
    CancelInvoke(&DailyRewardManager::CheckRemainingTime);
  } else {
    if (SS) SS->SetEnabled(false);
    if (Timer) Timer->SetActive(true);
    if (CG) {
      CG->interactable = false;
      CG->alpha = 0.6f;
    }
    UpdateTimerText();
    // CompareDates can run again while the countdown is on; without this check each run would add
    // another repeating call.
    if (!IsInvoking(&DailyRewardManager::CheckRemainingTime))
      InvokeRepeating(&DailyRewardManager::CheckRemainingTime, 1.0f, 1.0f);
  }
}

// The timer's words in the player's language; English when no table is loaded.
static std::string ComeBackIn() {
  std::string s = DynamicTranslation::TranslateTextOnIndex(kComeBackInText);
  return s.empty() ? "Come back in" : s;
}

void DailyRewardManager::UpdateTimerText() {
  LocalDateTime now = Clock ? Clock() : LocalNow();
  // Hours and minutes count to 23:59 and the seconds fill the last minute, so the three add up to
  // the time left: 21:15:20 gives 2, 44 and 40.
  DiffHours = 23 - now.hour;
  DiffMinutes = 59 - now.minute;
  DiffSeconds = 60 - now.second;
  const std::string sep = " <color=black>:</color> ";
  if (T1)
    T1->text = ComeBackIn() + " " + SimplifyNumber::Simplify(DiffHours) + sep + SimplifyNumber::Simplify(DiffMinutes) +
               sep + SimplifyNumber::Simplify(DiffSeconds);
}

void DailyRewardManager::CheckRemainingTime() {
  UpdateTimerText();
  if (IsDailyBonus()) CompareDates();  // midnight has passed: the button wakes and the timer stops
}

void DailyRewardManager::ShowPopup() {
  // The cards need their day numbers and coins before the states are chosen, because both the
  // choice and the printed amount use them.
  CalculateBonus();
  UpdateDailyRewardPopup();
  if (DailyRewardPoup) DailyRewardPoup->SetActive(true);
}

void DailyRewardManager::HidePopup() {
  if (DailyRewardPoup) DailyRewardPoup->SetActive(false);
}

void DailyRewardManager::CalculateBonus() {
  CollectedRewards = PlayerPrefs::GetInt(kCollectedRewards, 0);
  const std::string day = DynamicTranslation::TranslateTextOnIndex(kDayText);
  for (int i = 0; i < static_cast<int>(RewardButtons.size()); ++i) {
    DailyRewardButton* b = RewardButtons[i].get();
    if (!b) continue;
    // Integer division finds the block of five: after 7 collections it starts at 5, so the cards
    // stand for 6 to 10. After exactly 5 the next block opens.
    b->DayValue = (CollectedRewards / 5) * 5 + i + 1;
    if (b->T_Day) b->T_Day->text = day + "  " + std::to_string(b->DayValue);
    b->RewardValue = RewardFor(b->DayValue);
  }
}

void DailyRewardManager::UpdateDailyRewardPopup() {
  // Decided afresh on every opening, so a laser day never carries over to the next card.
  isLaserReward = false;
  for (auto& ref : RewardButtons) {
    DailyRewardButton* b = ref.get();
    if (!b) continue;
    // With 7 collected, cards 6 and 7 are done, 8 is current and sets the payout, and 9 and 10
    // stay locked.
    if (CollectedRewards >= b->DayValue) {
      b->SetState(DailyRewardButton::Reward_State::CollectedReward);
    } else if (b->DayValue == CollectedRewards + 1) {
      b->SetState(DailyRewardButton::Reward_State::CurrentReward);
      RewardToGive = b->RewardValue;
      if (b->is5thDay) isLaserReward = true;
    } else {
      b->SetState(DailyRewardButton::Reward_State::NextReward);
    }
  }
}

void DailyRewardManager::CollectDailyReward(bool FromDoubled) {
  // One collection per day: a second tap (or a late video callback) pays nothing.
  if (!IsDailyBonus() || RewardToGive <= 0) return;
  // Count and date are saved before anything is paid, so a run that stops between the two saves
  // cannot collect the same day twice.
  CollectedRewards = PlayerPrefs::GetInt(kCollectedRewards, 0) + 1;
  PlayerPrefs::SetInt(kCollectedRewards, CollectedRewards);
  PlayerPrefs::SetInt(kRewardDay, TodayDay);
  PlayerPrefs::SetInt(kRewardMonth, TodayMonth);
  PlayerPrefs::SetInt(kRewardYear, TodayYear);
  PlayerPrefs::Save();

  HidePopup();

  // Doubling applies to the coins only: 75 become 150, but the laser stays at one.
  if (isLaserReward) PlayerPrefs::SetInt(kTotalLasers, PlayerPrefs::GetInt(kTotalLasers, 0) + 1);
  const int coins = FromDoubled ? RewardToGive * 2 : RewardToGive;
  PlayerPrefs::SetInt(kCredits, PlayerPrefs::GetInt(kCredits, 0) + coins);
  PlayerPrefs::Save();

  AnalyticsManager::LogEvent_GA("DailyRewards", FromDoubled ? "Doubled" : "Collected",
                                "Day_" + SimplifyNumber::Simplify(CollectedRewards));

  if (Template effect = Resources::Load("BestRecord"); effect && ParticlePos) {
    GameObject* fx = Instantiate(effect, ParticlePos.get());
    if (auto* r = fx->GetComponent<RectTransform>()) r->anchoredPosition = {0, 0};
  }
  // With zero here, another collection needs the popup to be opened again first.
  RewardToGive = 0;
  isLaserReward = false;
  // The saved date is now today, so this dims the button and starts the countdown.
  CompareDates();
}

}  // namespace game
