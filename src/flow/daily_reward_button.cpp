/*
 * Paints one day card for the state the manager picks: texts, lock, tick, coin, background and
 * main image. The words and marks are set here, while colours and sprites come from the manager
 * through DRM, so without it a card keeps its old colours and sprites but still changes its texts
 * and marks. RewardValue must be filled in before SetState, which prints it.
 */
#include "flow/daily_reward_button.h"

#include "flow/daily_reward_manager.h"

namespace game {
using namespace qf;

void DailyRewardButton::SetState(Reward_State s) {
  state = s;
  DailyRewardManager* m = DRM.get();
  auto show = [](const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
  };
  switch (s) {
    case Reward_State::CollectedReward:
      if (TCollected) TCollected->text = "COLLECTED";
      show(Lock, false);
      show(RightMark, true);
      if (TReward) TReward->text.clear();
      if (ImCollectedBG && m) ImCollectedBG->color = m->ColTBGInActive;
      if (MainImage && m) MainImage->sprite = m->SActive;
      if (Coin) Coin->gameObject()->SetActive(false);
      break;
    case Reward_State::CurrentReward:
      if (TCollected) TCollected->text = "UNLOCKED";
      show(Lock, false);
      show(RightMark, false);
      // A card that was locked on an earlier opening arrives here with the inactive colours and
      // sprites, so this branch sets them all again.
      if (TReward) {
        TReward->text = std::to_string(RewardValue);
        if (m) TReward->color = m->ColTextActive;
      }
      if (ImCollectedBG && m) ImCollectedBG->color = m->ColTBGCurrent;
      if (MainImage && m) MainImage->sprite = m->SActive;
      if (Coin) {
        Coin->gameObject()->SetActive(true);
        if (m) Coin->sprite = m->SCoinActive;
      }
      break;
    case Reward_State::NextReward:
      if (TCollected) TCollected->text.clear();
      show(Lock, true);
      show(RightMark, false);
      if (TReward) {
        TReward->text = std::to_string(RewardValue);
        if (m) TReward->color = m->ColTextInactive;
      }
      if (ImCollectedBG && m) ImCollectedBG->color = m->ColTBGInActive;
      if (MainImage && m) MainImage->sprite = m->SInActive;
      if (Coin) {
        Coin->gameObject()->SetActive(true);
        if (m) Coin->sprite = m->SCoinInActive;
      }
      break;
  }
}

}  // namespace game
