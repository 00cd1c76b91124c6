// The daily reward on a clock the test sets: card values and states block by block, what a
// collection pays, the date rules, the countdown to midnight and the menu button's two states.
#include <gtest/gtest.h>

#include "flow/daily_reward_builder.h"
#include "flow/daily_reward_manager.h"
#include "playerdata/player_keys.h"
#include "rewards/ad_rewarded.h"
#include "rewards/video_ad_handlers.h"
#include "tests/flow/flow_fixture.h"
#include "tests/support/fake_rewarded_ad.h"

namespace flowtest {
namespace {

using State = DailyRewardButton::Reward_State;

// Runs the daily reward against an in-memory store and a clock the test owns, so dates and
// balances are exact. SetUp prepares the store, the English table and a tagged camera; a test then
// stores its starting values, calls Build, and drives the manager through ShowPopup and
// CollectDailyReward. Results are read back from the cards and from the stored keys. Moving the
// date takes two steps: assign the new time, then run the engine long enough for the one-second
// countdown to notice it.
class DailyRewardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(1280, 720);
    PlayerPrefs::UseMemoryStore();
    engine.AddSystem<UiSystem>();
    CreateEnglishTable();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<TranslationElementsList>();
  }
  // Kept out of SetUp so that a test can first store a collected count or a last date for the
  // popup to start from. The clock lambda reads the fixture's time at each call, so a later
  // assignment to it is enough to change the date.
  void Build() {
    root = BuildDailyRewardPopup();
    m = root->GetComponent<DailyRewardManager>();
    m->Clock = [this] { return now; };
    engine.RunFrames(2);
  }
  // Stores the date of the last collection as three separate keys, the form in which the date rule
  // compares it. The collected count is left alone.
  void LastCollected(int y, int mo, int d) {
    PlayerPrefs::SetInt(kRewardYear, y);
    PlayerPrefs::SetInt(kRewardMonth, mo);
    PlayerPrefs::SetInt(kRewardDay, d);
  }
  // Card values in card order, as the manager last filled them in; after changing the stored
  // count, call ShowPopup before reading them.
  std::vector<int> Days() const {
    std::vector<int> v;
    for (auto& b : m->RewardButtons) v.push_back(b->DayValue);
    return v;
  }
  std::vector<int> Coins() const {
    std::vector<int> v;
    for (auto& b : m->RewardButtons) v.push_back(b->RewardValue);
    return v;
  }

  Engine engine;
  LocalDateTime now{2024, 6, 15, 10, 0, 0};
  GameObject* root = nullptr;
  // Null until Build has run, as is the root above.
  DailyRewardManager* m = nullptr;
};

TEST_F(DailyRewardTest, FirstStartOffersDayOneOfTheFirstBlock) {
  Build();
  // No date is stored, so the default of 1 January 2018 applies and a reward is due.
  EXPECT_TRUE(m->CG->interactable);
  EXPECT_FLOAT_EQ(m->CG->alpha, 1.0f);
  EXPECT_FALSE(m->Timer->activeSelf());
  EXPECT_TRUE(m->SS->enabled());
  EXPECT_FALSE(m->DailyRewardPoup->activeSelf());
  m->ShowPopup();
  EXPECT_TRUE(m->DailyRewardPoup->activeSelf());
  EXPECT_EQ(Days(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Coins(), (std::vector<int>{25, 50, 75, 100, 120}));
  EXPECT_EQ(m->RewardButtons[0]->state, State::CurrentReward);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(m->RewardButtons[i]->state, State::NextReward) << i;
  EXPECT_EQ(m->RewardButtons[2]->T_Day->text, "Day  3");
  // The amount to pay is that of the card marked as current, here the first one.
  EXPECT_EQ(m->RewardToGive, 25);
  EXPECT_FALSE(m->isLaserReward);

  // What each state shows.
  DailyRewardButton* today = m->RewardButtons[0].get();
  EXPECT_EQ(today->TCollected->text, "UNLOCKED");
  EXPECT_EQ(today->TReward->text, "25");
  EXPECT_EQ(today->Coin->sprite, m->SCoinActive);
  EXPECT_EQ(today->ImCollectedBG->color, m->ColTBGCurrent);
  EXPECT_FALSE(today->Lock->activeSelf());
  DailyRewardButton* later = m->RewardButtons[4].get();
  EXPECT_EQ(later->TCollected->text, "");
  EXPECT_TRUE(later->Lock->activeSelf());
  EXPECT_EQ(later->MainImage->sprite, m->SInActive);
  EXPECT_EQ(later->TReward->color, m->ColTextInactive);
  // Opening and closing change nothing that is stored.
  m->HidePopup();
  EXPECT_FALSE(PlayerPrefs::HasKey(kRewardDay));
  EXPECT_FALSE(PlayerPrefs::HasKey(kCollectedRewards));
}

TEST_F(DailyRewardTest, LaterBlocksPayTheTopAmountOnEveryCard) {
  // The block and the card both follow from the collected count. For 7, the block starts at 7 / 5
  // * 5 + 1 = 6 and today's card is 7 % 5 = 2, which is day 8. For 5 the remainder is 0, so a new
  // block opens on its first card.
  struct Case {
    int collected;
    std::vector<int> days;
    int current;  // card index of today
  } cases[] = {{3, {1, 2, 3, 4, 5}, 3}, {5, {6, 7, 8, 9, 10}, 0}, {7, {6, 7, 8, 9, 10}, 2}, {14, {11, 12, 13, 14, 15}, 4}};
  Build();
  for (const Case& c : cases) {
    PlayerPrefs::SetInt(kCollectedRewards, c.collected);
    m->ShowPopup();
    EXPECT_EQ(Days(), c.days) << c.collected;
    // The first block has rising amounts, so the case with 3 collected is left out of this check.
    if (c.collected >= 5) EXPECT_EQ(Coins(), (std::vector<int>(5, 120))) << c.collected;
    for (int i = 0; i < 5; ++i) {
      State want = i < c.current ? State::CollectedReward : i == c.current ? State::CurrentReward : State::NextReward;
      EXPECT_EQ(m->RewardButtons[i]->state, want) << c.collected << " card " << i;
    }
    // The laser belongs to the fifth card of a block, so of these cases just the one with 14
    // collected sets the flag.
    EXPECT_EQ(m->isLaserReward, c.current == 4) << c.collected;
  }
  // The last case had 14 collected, so the first card is still showing its collected state here.
  DailyRewardButton* done = m->RewardButtons[0].get();
  EXPECT_EQ(done->TCollected->text, "COLLECTED");
  EXPECT_TRUE(done->RightMark->activeSelf());
  EXPECT_EQ(done->TReward->text, "");
  EXPECT_FALSE(done->Coin->gameObject()->activeSelf());
}

TEST_F(DailyRewardTest, DayThreePaysSeventyFiveOrDoubleThroughTheVideo) {
  for (bool doubled : {false, true}) {
    // Each pass needs an empty store, because the date stored by the first collection would make
    // the second one pay nothing.
    PlayerPrefs::UseMemoryStore();
    PlayerPrefs::SetInt(kCollectedRewards, 2);
    PlayerPrefs::SetInt(kCredits, 10);
    Build();
    m->ShowPopup();
    ASSERT_EQ(m->RewardToGive, 75);
    m->CollectDailyReward(doubled);
    // A balance of 10 to start with shows that the reward is added and does not replace the
    // wallet: 10 + 75 = 85, or 10 + 150 = 160 when doubled.
    EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 10 + (doubled ? 150 : 75)) << doubled;
    EXPECT_EQ(PlayerPrefs::GetInt(kCollectedRewards, 0), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(kRewardYear, 0), 2024);
    EXPECT_EQ(PlayerPrefs::GetInt(kRewardMonth, 0), 6);
    EXPECT_EQ(PlayerPrefs::GetInt(kRewardDay, 0), 15);
    // Day three is not a laser day, and doubling the coins does not bring a laser either.
    EXPECT_EQ(PlayerPrefs::GetInt(kTotalLasers, 0), 0);
    EXPECT_FALSE(m->DailyRewardPoup->activeSelf());
    // The button now waits for tomorrow, and a second collection pays nothing.
    EXPECT_FALSE(m->CG->interactable);
    EXPECT_FLOAT_EQ(m->CG->alpha, 0.6f);
    EXPECT_TRUE(m->Timer->activeSelf());
    m->CollectDailyReward(doubled);
    EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 10 + (doubled ? 150 : 75));
    EXPECT_EQ(PlayerPrefs::GetInt(kCollectedRewards, 0), 3);
    engine.RunFrames(1);
    EXPECT_NE(m->ParticlePos->Find("BestRecord"), nullptr);  // the collection effect plays on the button
    // The next pass builds its own popup, so this one is destroyed and a frame is run before that.
    Destroy(root);
    engine.RunFrames(1);
  }
}

// Four collected rewards make day five current, which pays 120 coins and one laser. Day six pays
// another 120, giving 240 coins and a count of 6, while the laser total stays at 1.
TEST_F(DailyRewardTest, TheFifthDayAddsOneLaserAndOnlyThatDay) {
  PlayerPrefs::SetInt(kCollectedRewards, 4);
  Build();
  m->ShowPopup();
  EXPECT_TRUE(m->isLaserReward);
  EXPECT_EQ(m->RewardToGive, 120);
  m->CollectDailyReward(false);
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalLasers, 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 120);

  // The menu stays open past midnight: the next day's card is not a laser day.
  now = {2024, 6, 16, 0, 0, 0};
  // The countdown checks the date about once a second, so a little more than a second is enough
  // for it to wake the button.
  engine.RunSeconds(1.2f);
  ASSERT_TRUE(m->CG->interactable);
  m->ShowPopup();
  // The flag has to be worked out again when the popup opens; left over from the day before, it
  // would pay a second laser.
  EXPECT_FALSE(m->isLaserReward);
  m->CollectDailyReward(false);
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalLasers, 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 240);
  EXPECT_EQ(PlayerPrefs::GetInt(kCollectedRewards, 0), 6);
}

// Year, month and day are compared separately, and one stored part that is smaller than today's is
// enough. That is why 20 May against 25 April is due (20 < 25), while 5 March against 4 March is
// not, since no part is smaller.
TEST_F(DailyRewardTest, AnySmallerDatePartMakesARewardDue) {
  struct Case {
    LocalDateTime last, today;
    bool due;
  } cases[] = {
      {{2023, 12, 31}, {2024, 1, 1}, true},   // the year is smaller
      {{2024, 3, 5}, {2024, 3, 5}, false},    // same day
      {{2024, 3, 5}, {2024, 3, 6}, true},     // the next day
      {{2024, 3, 5}, {2024, 4, 1}, true},     // the month is smaller
      {{2024, 5, 20}, {2024, 4, 25}, true},   // clock set back a month with a later day
      {{2024, 3, 5}, {2024, 3, 4}, false},    // clock set back a day
      {{2025, 1, 1}, {2024, 12, 31}, true},   // an earlier year still has a later month and day
  };
  // One popup serves all the cases, because IsDailyBonus reads the stored date and the clock
  // afresh at each call.
  Build();
  for (const Case& c : cases) {
    LastCollected(c.last.year, c.last.month, c.last.day);
    now = c.today;
    EXPECT_EQ(m->IsDailyBonus(), c.due) << c.last.day << "." << c.last.month << "." << c.last.year << " → "
                                        << c.today.day << "." << c.today.month << "." << c.today.year;
  }
  // With the keys gone the defaults are compared with 2 January 2018: year and month are equal,
  // but 1 < 2 makes the reward due.
  PlayerPrefs::DeleteAll();
  now = {2018, 1, 2};
  EXPECT_TRUE(m->IsDailyBonus());  // the defaults: 1 January 2018
}

TEST_F(DailyRewardTest, TimerCountsDownToMidnightAndWakesTheButton) {
  // The last collection is dated today, so the button starts in its waiting state with the timer
  // running.
  LastCollected(2024, 6, 15);
  now = {2024, 6, 15, 10, 0, 0};
  Build();
  EXPECT_FALSE(m->CG->interactable);
  EXPECT_FALSE(m->SS->enabled());
  EXPECT_TRUE(m->Timer->activeSelf());
  // The parts are counted as 23 - hour, 59 - minute and 60 - second, so 10:00:00 gives 13, 59 and
  // 60. Together they make exactly 14 hours, and the seconds run from 60 down to 1, not from 59 to
  // 0.
  EXPECT_EQ(m->DiffHours, 13);
  EXPECT_EQ(m->DiffMinutes, 59);
  EXPECT_EQ(m->DiffSeconds, 60);
  EXPECT_EQ(m->T1->text, "Come back in 13 <color=black>:</color> 59 <color=black>:</color> 60");

  now.second = 1;
  // Engine time just triggers the tick. The figures come from the clock, which has moved by one
  // second, hence 60 - 1 = 59.
  engine.RunSeconds(1.1f);
  EXPECT_EQ(m->DiffSeconds, 59);
  EXPECT_EQ(m->T1->text, "Come back in 13 <color=black>:</color> 59 <color=black>:</color> 59");
  // At 23:59:55 the parts are 23 - 23, 59 - 59 and 60 - 55, and each is shown with two digits.
  now = {2024, 6, 15, 23, 59, 55};
  engine.RunSeconds(1.0f);
  EXPECT_EQ(m->T1->text, "Come back in 00 <color=black>:</color> 00 <color=black>:</color> 05");
  // A Russian player reads the timer in Russian from the next tick on.
  auto* tm = engine.FindObjectOfType<Translation_Manager>();
  auto* ru = tm->gameObject()->AddComponent<PreTranslated_Russian>();
  ru->EnsureLoaded();
  // Replacing the active table is enough: the timer looks its words up at each tick, so the text
  // changes with the next one.
  tm->TranslatedText = ru->ListTextData;
  now.second = 56;
  engine.RunSeconds(1.0f);
  EXPECT_EQ(m->T1->text, "Вернись через 00 <color=black>:</color> 00 <color=black>:</color> 04");
  EXPECT_LE(m->T1->preferredWidth(), m->T1->rectTransform()->rect().width) << "the longer words stay inside the timer";

  now = {2024, 6, 16, 0, 0, 0};
  engine.RunSeconds(1.1f);
  EXPECT_TRUE(m->CG->interactable);
  EXPECT_FLOAT_EQ(m->CG->alpha, 1.0f);
  EXPECT_FALSE(m->Timer->activeSelf());
  EXPECT_TRUE(m->SS->enabled());
  // Once a reward is due the repeating check has to stop, as there is nothing left to count down
  // to.
  EXPECT_FALSE(m->IsInvoking(&DailyRewardManager::CheckRemainingTime));
}

}  // namespace
}  // namespace flowtest

namespace flowtest {
namespace {

TEST_F(DailyRewardTest, TheDoubleButtonPaysTwiceTheDayOnlyAfterAWatchedVideoAndOnce) {
  // The fake network lets the test decide when a load succeeds and whether a video was watched to
  // its end.
  auto* net = engine.AddSystem<qf::testing::FakeRewardedAdNetwork>();
  auto* ads = GameObject::Create("Ad_Rewarded")->AddComponent<game::Ad_Rewarded>();
  PlayerPrefs::SetInt(kCollectedRewards, 2);
  PlayerPrefs::SetInt(kCredits, 10);
  Build();
  m->ShowPopup();
  auto* twice = m->DailyRewardPoup->GetComponentInChildren<game::VideoAd_For_DailyBonus>();
  ASSERT_TRUE(twice);
  twice->ShowVideoAd();  // nothing loaded yet
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 10);
  engine.RunSeconds(2.1f);
  net->AnswerLoad(true);
  ASSERT_TRUE(ads->IsReady());

  // Closed early: nothing, and the day's reward is still there to collect.
  twice->ShowVideoAd();
  net->EndVideo(false);
  engine.RunSeconds(0.5f);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 10);
  // The pending amount must survive an abandoned video, otherwise the next attempt would have
  // nothing to double.
  EXPECT_EQ(m->RewardToGive, 75);

  // A new load is answered before the next showing, as the previous ad has already been used.
  net->AnswerLoad(true);
  twice->ShowVideoAd();
  net->EndVideo(true);
  engine.RunSeconds(0.1f);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 10) << "the bonus comes 0.3 s after the video";
  // Brings the time since the video to 0.4 s, past the 0.3 s delay, and day three pays 2 * 75 =
  // 150.
  engine.RunSeconds(0.3f);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 10 + 150);
  // A second video's grant (or the plain collect) the same day pays nothing more.
  net->AnswerLoad(true);
  // Calls the grant directly, without a video, so the refusal has to come from the stored date and
  // not from the ad flow. The 0.4 s that follow cover the delay before a bonus is paid.
  ads->Grant("DailyBonus");
  engine.RunSeconds(0.4f);
  m->CollectDailyReward(false);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 10 + 150);
  EXPECT_EQ(PlayerPrefs::GetInt(kCollectedRewards, 0), 3);
}

}  // namespace
}  // namespace flowtest
