// The level manager's rewards, records, budgets, continues, double reward, buttons and pause.
#include <gtest/gtest.h>

#include "flow/record_effect.h"
#include "localization/dynamic_translation.h"
#include "services/analytics_manager.h"
#include "scenes/course_screens.h"
#include "tests/flow/flow_fixture.h"
#include "tests/flow/ui_manager_fixture.h"
#include "tests/support/temp_dir.h"
#include "platform/services/local_game_services.h"
#include "playerdata/achievement_holder.h"

#include <map>

using namespace qf;
using namespace game;
using uitest::Bench;
using uitest::LevelSetup;

namespace {

class UiManager : public ::testing::Test {
 protected:
  // These are process-wide values that tests change: pausing sets the time scale to 0, and one
  // button test lowers MaxTotalLevels to 30. Resetting them first keeps the tests independent of
  // their order.
  void SetUp() override {
    PlayerPrefs::UseMemoryStore();
    Time::SetTimeScale(1.0f);
    MaximumLevelManager::MaxTotalLevels = 205;
  }
  void TearDown() override {
    Analytics::SetSink(nullptr);
    Time::SetTimeScale(1.0f);
  }
  Engine engine;
  Bench b;
};

// levelsPlayed is the highest level finished before the case, and coins is the amount expected for
// this one completion, not the balance.
struct RewardCase {
  int level;
  int levelsPlayed;
  int coins;
  int levelsPlayedAfter;
};

TEST_F(UiManager, CompletionPaysByLevelAndUnlocksOnlyForward) {
  // A first completion pays 50 below level 10, 60 from 10, 70 from 20 and 75 from 30. A level
  // already played pays half, rounded down: level 35 gives 75 / 2 = 37, level 12 gives 30. The
  // progress never falls, so replaying 12 after 40 keeps 40, while finishing 7 after 2 moves it
  // straight to 7.
  const RewardCase cases[] = {
      {9, 8, 50, 9},      {10, 9, 60, 10},    {19, 18, 60, 19}, {20, 19, 70, 20}, {30, 29, 75, 30},
      {140, 139, 75, 140}, {35, 35, 37, 35},  {12, 40, 30, 40}, {1, 0, 50, 1},    {7, 2, 50, 7},
  };
  for (const RewardCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " after " + std::to_string(c.levelsPlayed));
    PlayerPrefs::UseMemoryStore();
    PlayerPrefs::SetInt(kLevelsPlayed, c.levelsPlayed);
    // Starting at 100 shows that the reward is added to the balance and does not replace it: level
    // 35 as a replay ends at 137.
    PlayerPrefs::SetInt(kCredits, 100);
    Engine e;
    Bench bench;
    bench.Open(e, {c.level});
    bench.um->ShotsRequired = 2;
    bench.um->Open_Panel_Level_Completed(0, true);
    EXPECT_EQ(bench.um->levelCredits(), c.coins);
    EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 100 + c.coins);
    EXPECT_EQ(PlayerPrefs::GetInt(kLevelsPlayed, 0), c.levelsPlayedAfter);
    EXPECT_EQ(bench.credits->text, std::to_string(c.coins) + " Coins");
  }
}

TEST_F(UiManager, ACompletionIsPaidOnceAndCannotFollowAFailure) {
  b.Open(engine, {3});
  b.um->ShotsRequired = 2;
  b.um->Open_Panel_Level_Completed(0, true);
  b.um->Open_Panel_Level_Completed(0, true);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 50);
  b.um->Open_Panel_Level_Failed(1, true);
  EXPECT_EQ(b.um->ScreenType, UI_Manager::Screen_Type::LevelComplete);
  EXPECT_FALSE(b.failed->activeSelf());

  Engine e2;
  Bench other;
  other.Open(e2, {4});
  other.um->Open_Panel_Level_Failed(1, true);
  other.um->Open_Panel_Level_Completed(0, true);
  // The store is shared with the first half, where completing level 3 set this to 3. If the
  // completion after the failure had counted, it would now be 4.
  EXPECT_EQ(PlayerPrefs::GetInt(kLevelsPlayed, 0), 3) << "a failed level pays nothing until it is continued";
}

TEST_F(UiManager, CompletionPanelAppearsAfterTwoAndAHalfSeconds) {
  b.Open(engine, {2});
  b.um->ShotsRequired = 3;
  // The result state and the hidden in-game panel take effect at once and only the result panel is
  // delayed. The checks at 2.3 s and 2.6 s lie on either side of the 2.5 s delay.
  b.um->Open_Panel_Level_Completed(0, true);
  EXPECT_EQ(b.um->ScreenType, UI_Manager::Screen_Type::LevelComplete);
  EXPECT_FALSE(b.inGame->activeSelf());
  engine.RunSeconds(2.3f);
  EXPECT_FALSE(b.completed->activeSelf());
  engine.RunSeconds(0.3f);
  EXPECT_TRUE(b.completed->activeSelf());
  EXPECT_EQ(b.completedTitle->text, "LEVEL COMPLETED : 2");
}

struct ShotsRecordCase {
  int stored;  // 0: no record yet
  int shots;
  bool record;
  int bestAfter;
};

TEST_F(UiManager, FixedShotsRecordOnlyWhenStrictlyFewer) {
  const ShotsRecordCase cases[] = {{0, 5, true, 5}, {3, 2, true, 2}, {3, 3, false, 3}, {3, 4, false, 3}};
  for (const ShotsRecordCase& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored) + " shots " + std::to_string(c.shots));
    PlayerPrefs::UseMemoryStore();
    // A stored 0 means the key is not written at all, so the first row tests a player without a
    // record rather than one with a best of 0 shots.
    if (c.stored) PlayerPrefs::SetInt(BestShotsKey(8), c.stored);
    Engine e;
    // The effect has to be registered for the run, since the search for "BestRecord" further down
    // depends on it being created.
    RegisterRecordEffect();
    Bench bench;
    bench.Open(e, {8});
    bench.um->ShotsRequired = c.shots;
    bench.um->Open_Panel_Level_Completed(0, true);
    // The run goes past the 2.5 s panel delay, so the texts, the badge and the effect are checked
    // once the result is on screen.
    e.RunSeconds(2.7f);
    EXPECT_EQ(bench.um->isBestScore(), c.record);
    EXPECT_EQ(PlayerPrefs::GetInt(BestShotsKey(8), 0), c.bestAfter);
    // The mark for a best result is judged by whether its key exists, not by its value. The time
    // trial key for the same level must stay absent, as the two modes keep separate records.
    EXPECT_EQ(PlayerPrefs::HasKey(IsBestFixedShotsKey(8)), c.record);
    EXPECT_FALSE(PlayerPrefs::HasKey(IsBestTimeTrialKey(8)));
    EXPECT_EQ(GameObject::Find("BestRecord") != nullptr, c.record) << "the record effect";
    EXPECT_EQ(bench.newRecord->activeSelf(), c.record);
    EXPECT_EQ(bench.current->text, "Shots : " + SimplifyNumber::Simplify(c.shots));
    EXPECT_EQ(bench.best->text, "Best : " + SimplifyNumber::Simplify(c.bestAfter));
    EXPECT_EQ(bench.log->Count("TotalShots_Needed", "Level_08", "TotalShots_" + SimplifyNumber::Simplify(c.shots)), 1);
    EXPECT_EQ(bench.log->Count("Level_Result_FixedShots", "Level_Completed", "Level_08"), 1);
  }
}

TEST_F(UiManager, TimeTrialRecordOnlyWhenStrictlyFaster) {
  struct Case {
    float stored, elapsed;
    bool record;
  } cases[] = {{0.0f, 42.5f, true}, {30.0f, 25.25f, true}, {30.0f, 30.0f, false}, {30.0f, 31.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored) + " elapsed " + std::to_string(c.elapsed));
    PlayerPrefs::UseMemoryStore();
    if (c.stored > 0) PlayerPrefs::SetFloat(BestTimeKey(4), c.stored);
    Engine e;
    RegisterRecordEffect();
    Bench bench;
    // The second value selects the time trial. T_Elapsed is then set directly, so the result does
    // not depend on frame timing.
    bench.Open(e, {4, 1});
    bench.um->T_Elapsed = c.elapsed;
    bench.um->Open_Panel_Level_Completed(0, true);
    e.RunSeconds(2.7f);
    EXPECT_EQ(bench.um->isBestScore(), c.record);
    EXPECT_EQ(PlayerPrefs::HasKey(IsBestTimeTrialKey(4)), c.record);
    // A slower or equal time leaves the stored best as it was: 30.0 against 30.0 is no record,
    // while 25.25 replaces 30.0.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(BestTimeKey(4), 0.0f), c.record ? c.elapsed : c.stored);
    EXPECT_EQ(GameObject::Find("BestRecord") != nullptr, c.record);
    EXPECT_EQ(bench.current->text, "Time : " + UI_Manager::ConvertTimeIntoTimeFormat(c.elapsed));
    EXPECT_EQ(bench.log->Count("Level_Result_TimeTrial", "Level_Completed", "Level_04"), 1);
  }
}

// From 4 hits and 60 seconds, single-player fixed shots start with 4 - 1 = 3 shots and a match
// with all 4. Time trials start with 0 shots: level 5 gets 60 s and level 6 gets 60 + 40 = 100 s.
// In the fixed-shots rows T_Remaining stands at 1, not 0.
TEST_F(UiManager, BudgetsBySetUp) {
  struct Case {
    LevelSetup s;
    int shots;
    float seconds;
  } cases[] = {
      {{3, 0, 0, 4, 60}, 3, 1.0f},    // fixed shots keep one shot back
      {{3, 0, 1, 4, 60}, 4, 1.0f},    // a match does not
      {{6, 1, 0, 4, 60}, 0, 100.0f},  // later time trials get 40 s more
      {{5, 1, 0, 4, 60}, 0, 60.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.s.level) + " mode " + std::to_string(c.s.mode) + " type " + std::to_string(c.s.gameType));
    PlayerPrefs::UseMemoryStore();
    Engine e;
    Bench bench;
    bench.Open(e, c.s);
    EXPECT_EQ(bench.um->Shots_Left, c.shots);
    EXPECT_FLOAT_EQ(bench.um->T_Remaining, c.seconds);
  }
}

TEST_F(UiManager, ClockStandsStillWhilePowerUpPopupIsOpen) {
  b.Open(engine, {5, 1});
  // The clock counts only once StartTime is set, so the test sets it by hand. That way the still
  // clock in the first second can only be due to the popup.
  b.um->StartTime = true;
  b.powerUpPopup->SetActive(true);
  engine.RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(b.um->T_Remaining, 60.0f);
  EXPECT_FLOAT_EQ(b.um->T_Elapsed, 0.0f);
  b.powerUpPopup->SetActive(false);
  engine.RunSeconds(1.0f);
  // Whole frames need not add up to exactly one second, so the counted values get a small
  // tolerance. The stopped clock above is compared without that allowance.
  EXPECT_NEAR(b.um->T_Remaining, 59.0f, 0.05f);
  EXPECT_NEAR(b.um->T_Elapsed, 1.0f, 0.05f);
  EXPECT_TRUE(b.um->TimerStartedOnce);
  // Searching backwards from position 0 makes this a prefix test. About 59 s remain, so the tens
  // digit of the seconds is certain but the hundredths are not.
  EXPECT_EQ(b.shots->text.rfind("Time Left : 00 : 5", 0), 0u) << b.shots->text;
}

TEST_F(UiManager, ClockFormat) {
  // The parts are minutes, seconds and hundredths, each padded to two digits: 65.5 s is 1 minute,
  // 5 seconds and 50 hundredths. A negative time, which the clock can reach in its last frame, is
  // shown as zero.
  struct Case {
    float seconds;
    const char* text;
  } cases[] = {{65.5f, "01 : 05 : 50"}, {0.0f, "00 : 00 : 00"}, {0.25f, "00 : 00 : 25"}, {605.0f, "10 : 05 : 00"},
               {3599.5f, "59 : 59 : 50"}, {-3.0f, "00 : 00 : 00"}, {9.75f, "00 : 09 : 75"}};
  for (const Case& c : cases) EXPECT_EQ(UI_Manager::ConvertTimeIntoTimeFormat(c.seconds), c.text) << c.seconds;
}

TEST_F(UiManager, DoubleRewardOfLevelTwelvePaysOnce) {
  flowtest::CreateEnglishTable();
  // With 11 levels played, level 12 is a first completion and pays 60, so the balance goes from 10
  // to 70. Doubling adds another 60 for 130, while the text shows the reward of 120 and not the
  // balance.
  PlayerPrefs::SetInt(kLevelsPlayed, 11);
  PlayerPrefs::SetInt(kCredits, 10);
  b.Open(engine, {12});
  b.um->ShotsRequired = 2;
  b.um->Open_Panel_Level_Completed(0, true);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 70);
  b.um->DoubleTheReward_FS();
  EXPECT_EQ(b.credits->text, "120 " + DynamicTranslation::TranslateTextOnIndex(115));
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 130);
  // The two buttons belong to different modes but share one limit, so using one also uses up the
  // other.
  b.um->DoubleTheReward_TT();
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 130) << "a second video pays nothing more";
}

// Without a completion there is no reward to double, so the call must leave the balance at 0.
TEST_F(UiManager, DoubleRewardNeedsACompletion) {
  b.Open(engine, {12});
  b.um->DoubleTheReward_FS();
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 0);
}

TEST_F(UiManager, FailureShowsPanelAndContinueAddsThreeShotsOnce) {
  b.Open(engine, {3});
  b.um->Shots_Left = 0;
  b.um->Open_Panel_Level_Failed(1, true);
  EXPECT_TRUE(b.failed->activeSelf());
  EXPECT_EQ(b.failedTitle->text, "LEVEL FAILED : 3");
  EXPECT_EQ(b.um->ScreenType, UI_Manager::Screen_Type::LevelFail);
  b.um->Open_Panel_Level_Failed(1, true);
  // The second failure call is ignored while the first is still open, so the loss is logged once
  // and not once per call.
  EXPECT_EQ(b.log->Count("Level_Result_FixedShots", "Level_Fail", "Level_03"), 1);
  b.um->Continue_From_Level_Fail();
  EXPECT_EQ(b.um->Shots_Left, 3);
  EXPECT_FALSE(b.failed->activeSelf());
  EXPECT_TRUE(b.inGame->activeSelf());
  EXPECT_TRUE(b.gizmos->activeSelf());
  EXPECT_EQ(b.um->ScreenType, UI_Manager::Screen_Type::LevelFail);
  b.um->Continue_From_Level_Fail();
  EXPECT_EQ(b.um->Shots_Left, 3) << "one continue per failure";
  // The continue makes the level live again, so a new failure must be accepted. The guard against
  // repeated failures has to be lifted by the continue.
  b.um->Shots_Left = 0;
  b.um->Open_Panel_Level_Failed(1, true);
  EXPECT_TRUE(b.failed->activeSelf()) << "the continued level can fail again";
}

TEST_F(UiManager, TimeContinueAddsFortyFiveSecondsAndRestartsTheClock) {
  b.Open(engine, {5, 1});
  // The clock has run slightly below zero, yet the continue ends at exactly 45 s, so the overshoot
  // is not carried into the new time.
  b.um->T_Remaining = -0.01f;
  b.um->Open_Panel_Level_Failed(0, false);
  // Clearing StartTime first shows that the continue itself starts the clock again.
  b.um->StartTime = false;
  b.um->Continue_From_Level_Fail_Time();
  EXPECT_TRUE(b.um->StartTime);
  EXPECT_FLOAT_EQ(b.um->T_Remaining, 45.0f);
}

TEST_F(UiManager, PauseStopsTimeAndResumeRestoresIt) {
  b.Open(engine, {3});
  b.um->On_Click_Pause();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(b.pause->activeSelf());
  EXPECT_FALSE(b.inGame->activeSelf());
  EXPECT_EQ(b.um->ScreenType, UI_Manager::Screen_Type::Pause);
  b.um->On_Click_Resume();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(b.pause->activeSelf());
  EXPECT_TRUE(b.inGame->activeSelf());
  EXPECT_TRUE(b.gizmos->activeSelf());
  EXPECT_EQ(b.um->ScreenType, UI_Manager::Screen_Type::GamePlay);
}

// A pause over a result would stop the time scale and replace LevelFail, so the click must leave
// scale, panel and screen type alone.
TEST_F(UiManager, PauseIsRefusedOverAResult) {
  b.Open(engine, {3});
  b.um->Open_Panel_Level_Failed(1, true);
  b.um->On_Click_Pause();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(b.pause->activeSelf());
  EXPECT_EQ(b.um->ScreenType, UI_Manager::Screen_Type::LevelFail);
}

// The third value makes this a match. Stopping time locally would hold up a game that others are
// playing, so only the screen type changes.
TEST_F(UiManager, MultiplayerPauseKeepsTheMatchRunning) {
  b.Open(engine, {3, 0, 1});
  b.um->On_Click_Pause();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(b.pause->activeSelf());
  EXPECT_EQ(b.um->ScreenType, UI_Manager::Screen_Type::Multiplayer);
}

TEST_F(UiManager, FirstSwipeChoicePutsControlsOnTheRight) {
  b.Open(engine, {1});
  EXPECT_FALSE(b.left->activeSelf());
  EXPECT_FALSE(b.right->activeSelf()) << "no controls before the first choice";
  b.um->SetFirst_SwipeControls();
  EXPECT_EQ(PlayerPrefs::GetInt(kFirstControls, 0), 1);
  // The fallback of -1 separates a value that was really stored from a missing key, even if the
  // stored constant is 0.
  EXPECT_EQ(PlayerPrefs::GetInt(kInputType, -1), kInputTypeSwipe);
  EXPECT_EQ(PlayerPrefs::GetInt(kControlSide, -1), kControlSideRight);
  EXPECT_TRUE(b.right->activeSelf());
  EXPECT_FALSE(b.left->activeSelf());
}

TEST_F(UiManager, StoredSideLaysOutTheButtons) {
  // Only the first-choice mark is stored and the side is left out, so the layout has to fall back
  // to its default.
  PlayerPrefs::SetInt(kFirstControls, 1);
  b.Open(engine, {1});
  EXPECT_TRUE(b.left->activeSelf()) << "left is the default side";
  EXPECT_FALSE(b.right->activeSelf());
}

TEST_F(UiManager, ProbeWithoutNetworkLeavesTheFlagOff) {
  b.Open(engine, {1});
  // Open has already used 0.2 s, so the two checks fall at about 4.7 s and 5.7 s after the manager
  // was created. The probe has to give up between them and must leave the flag false.
  engine.RunSeconds(4.5f);
  EXPECT_FALSE(b.um->probeFinished());
  engine.RunSeconds(1.0f);
  EXPECT_TRUE(b.um->probeFinished());
  EXPECT_FALSE(b.um->HasInternetConnection);
}

// Buttons and the continuation, with the run's loader and bare scenes.
class UiManagerButtons : public UiManager {
 protected:
  // The base set-up comes first because it replaces the preferences and resets the globals. The
  // course scene is then active before the loader is added, so button presses start from a course
  // as they do in play.
  void SetUp() override {
    UiManager::SetUp();
    flowtest::RegisterBareScenes();
    SceneManager::LoadScene(4);
    engine.RunFrames(1);
    parts = flowtest::CreateLoader();
    engine.RunFrames(1);
  }
  flowtest::LoaderParts parts;
};

TEST_F(UiManagerButtons, NextLevelOnTheLastLevelGoesToTheMenuAndKeepsTheLevel) {
  // Lowering the limit makes level 30 the last one. Next then leads to build index 2, the menu,
  // with the short 0.1 s delay, and the selected level is not moved on to 31.
  MaximumLevelManager::MaxTotalLevels = 30;
  PlayerPrefs::SetInt(kLevelsPlayed, 29);
  b.Open(engine, {30});
  b.um->Open_Panel_Level_Completed(0, true);
  b.um->On_Click_Next_Level();
  EXPECT_EQ(parts.loader->levelToLoad(), 2);
  EXPECT_FLOAT_EQ(parts.loader->loadingDelay(), 0.1f);
  EXPECT_EQ(PlayerPrefs::GetInt(kSelectedLevel, 0), 30);
  EXPECT_EQ(b.log->Count("Button_Clicks", "Level_Finish", "Next"), 1);
}

TEST_F(UiManagerButtons, NextLevelStoresTheNextAndReloadsTheCourse) {
  b.Open(engine, {7});
  b.um->Open_Panel_Level_Completed(0, true);
  b.um->On_Click_Next_Level();
  EXPECT_EQ(PlayerPrefs::GetInt(kSelectedLevel, 0), 8);
  EXPECT_EQ(parts.loader->levelToLoad(), 4);
  // Moving on to another course uses the longer 0.5 s delay, unlike the 0.1 s used when the last
  // level returns to the menu.
  EXPECT_FLOAT_EQ(parts.loader->loadingDelay(), 0.5f);
}

TEST_F(UiManagerButtons, LeavingFromPauseResetsTimeAndLogsWhereFrom) {
  b.Open(engine, {3});
  b.um->On_Click_Pause();
  b.um->On_Click_Main_Menu();
  // The pause had set the scale to 0. Leaving has to restore it, as the scale is global and would
  // keep the next scene frozen.
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(parts.loader->levelToLoad(), 2);
  EXPECT_EQ(b.log->Count("Leaving_GamePlay", "From_Pause_To_MainMenu", "Level_03"), 1);
}

TEST_F(UiManagerButtons, EventsByScreen) {
  struct Case {
    void (UI_Manager::*button)();
    bool failFirst;
    const char* category;
    const char* name;
    const char* value;
    // The build index the loader should be heading for: 2 is the menu, 3 the store and 4 the
    // course.
    int loads;
  } cases[] = {
      {&UI_Manager::On_Click_Restart, true, "Leaving_GamePlay", "From_LevelFail_To_Restart", "Level_09", 4},
      {&UI_Manager::On_Click_Store, true, "Leaving_GamePlay", "From_LevelFail_To_Store", "Level_09", 3},
      {&UI_Manager::On_Click_Main_Menu, false, "Button_Clicks", "Level_Finish", "Main_Menu", 2},
      {&UI_Manager::On_Click_Restart, false, "Button_Clicks", "Level_Finish", "Restart", 4},
      {&UI_Manager::On_Click_Store, false, "Button_Clicks", "Level_Finish", "Store", 3},
  };
  // The same button logs differently by result: after a failure it counts as leaving the game,
  // with the level as value, and after a completion as a plain button click, with the button's
  // name as value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(" ") + c.value);
    Bench bench;
    bench.Open(engine, {9});
    if (c.failFirst)
      bench.um->Open_Panel_Level_Failed(1, true);
    else
      bench.um->Open_Panel_Level_Completed(0, true);
    (bench.um->*c.button)();
    EXPECT_EQ(bench.log->Count(c.category, c.name, c.value), 1);
    EXPECT_EQ(parts.loader->levelToLoad(), c.loads);
    // The engine is shared by all rows here, so the old manager is destroyed and a frame is run
    // before the next one opens. Otherwise several managers would be live at once.
    Destroy(bench.um->gameObject());
    engine.RunFrames(1);
  }
}

TEST_F(UiManagerButtons, PlayTimeTrialChangesNoScene) {
  b.Open(engine, {3, 1});
  b.um->On_Click_Restart_Play_TimeTrial();
  EXPECT_EQ(b.um->ButtonClicked, UI_Manager::Button_Clicked::PlayTimeTrial);
  EXPECT_FALSE(parts.loader->isPreLoading());
}

}  // namespace

namespace {

// A lost level moves the achievement counters and submits them to the signed-in backend.
TEST_F(UiManager, ALossAdvancesTheAchievementCounters) {
  qf::testing::TempDir cloud("qf-ach");
  // The backend keeps its data in a temporary folder, so unlocked achievements do not carry over
  // between runs. The player is signed in before the loss, since the submission needs an account.
  auto* gs = engine.AddSystem<LocalGameServices>(cloud.Path(), "", "");
  gs->SignIn("lea", "", false, [](GameServicesStatus) {});
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  auto* am = GameObject::Create("AM")->AddComponent<AchievementManager>();
  // The holder sits on the camera tagged MainCamera and points to the counters. Both are in place
  // before the level opens, so the failure can find them.
  cam->AddComponent<AchievementHolder>()->AM = am;
  b.Open(engine, {3});
  am->CounterArcadeWin = 4;  // as if wins had been counted
  b.um->Shots_Left = 0;
  b.um->Open_Panel_Level_Failed(1, true);
  // A loss ends the run of wins, so the 4 set above falls to 0 while the loss counter rises from 0
  // to 1.
  EXPECT_EQ(am->CounterArcadeWin, 0);
  EXPECT_EQ(am->CounterArcadeFail, 1);

  engine.RunFrames(2);
  std::map<std::string, AchievementState> s;
  gs->LoadAchievements([&](GameServicesStatus, const std::vector<AchievementState>& list) {
    for (const auto& a : list) s[a.id] = a;
  });
  // The list arrives through a callback, so frames are run before the map is read. The callback
  // writes to the local map, which must still exist when it fires.
  engine.RunFrames(2);
  EXPECT_TRUE(s["ArcadeFail_1st"].unlocked);
  // One loss unlocks the first-loss achievement but does not touch the one for three in a row.
  // Using count checks that no entry exists at all, where the index operator would create one.
  EXPECT_FALSE(s.count("ArcadeFailRow_3"));
}

}  // namespace
