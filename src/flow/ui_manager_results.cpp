// UI_Manager: how a level ends. Completion pays the reward, keeps the records and unlocks the next
// level; failure offers the continue; the two video rewards resume a failed level or pay again.
#include <algorithm>

#include "flow/play_feedback.h"
#include "flow/ui_manager.h"
#include "flow/ui_manager_util.h"
#include "gameplay/ball_body.h"
#include "gameplay/ball_container.h"
#include "gameplay/input_control.h"
#include "platform/physics/rigidbody.h"
#include "playerdata/achievement_holder.h"
#include "playerdata/save_game_manager.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "playerdata/player_keys.h"
#include "powerups/powerup_jump_inuse.h"
#include "powerups/powerup_laser_inuse.h"
#include "powerups/powerup_stop_inuse.h"
#include "services/extra_tracking.h"

namespace game {
using namespace qf;
using namespace ui_manager_util;

namespace {
std::string RemoveAll(std::string s, const std::string& what) { return ReplaceAll(std::move(s), what, ""); }
}  // namespace

// Collects the address of each timer whose power-up object exists, with null for the others, and
// zeroes them. Level and match endings both use it.
void UI_Manager::ResetPowerUpTimers() {
  for (float* t : {PJI ? &PJI->T : nullptr, PLI ? &PLI->T : nullptr, PSI ? &PSI->T : nullptr})
    if (t) *t = 0.0f;
}

// Entry point for a holed ball. A match goes to OpenMatchWin, which has its own once-only check;
// the reason and isMyCall matter only there. A single-player level is closed down here, paid, and
// then saved.
void UI_Manager::Open_Panel_Level_Completed(int ReasonNumber, bool isMyCall) {
  if (GameType != 0) {
    OpenMatchWin(ReasonNumber, isMyCall);
    return;
  }
  // A level is paid once, and a level already failed cannot be completed without its continue.
  if (GameType == 0 && (completed_ || awaitingContinue_)) return;
  Show(ChatWindow, false);
  Show(Panel_In_Game_UI, false);
  Show(Panel_Gizmos, false);
  ReleaseControls();
  // Set before the payout, so that a repeated call stops at the check above. PayDoubleReward also
  // requires it.
  completed_ = true;
  ScreenType = Screen_Type::LevelComplete;
  OnLevelComplete_SinglePlayer();
  // The save is requested after the payout, when credits, records and progress are already in the
  // preferences.
  SaveGame_Manager::RequestFromScene();
  ResetPowerUpTimers();
}

// Pays and records at once, while the player still sees the course; the particles and the result
// panel follow through delayed calls.
void UI_Manager::OnLevelComplete_SinglePlayer() {
  CheckForRateUsPopup();
  if (ET) ET->OnCompleting();
  Show(Panel_Gizmos, false);
  int played = PlayerPrefs::GetInt(kLevelsPlayed, 0);
  // The first completion pays in full and a replay pays the half amount. With 4 levels played,
  // finishing level 5 pays Full_Credits and stores 5; finishing it again finds 5 < 5 false and
  // pays Half_Credits.
  Level_Credits = played < Selected_Level ? Full_Credits : Half_Credits;
  if (played < Selected_Level) {
    PlayerPrefs::SetInt(kLevelsPlayed, Selected_Level);
    PlayerPrefs::Save();
  }
  PlayerPrefs::SetInt(kCredits, PlayerPrefs::GetInt(kCredits, 0) + Level_Credits);
  PlayerPrefs::Save();
  // The translated text carries a sample number, so " 5" is cut out and the real level added at
  // the end: level 7 reads "LEVEL COMPLETED : 7" in English.
  if (T_Level_Completed)
    T_Level_Completed->text = RemoveAll(TextOr(116, "LEVEL 5 COMPLETED"), " 5") + " : " + std::to_string(Selected_Level);
  // Offered only on the last level and until the player says yes; a no is logged but not stored,
  // so the question returns the next time that level is completed.
  Show(prompt_new_levels, Selected_Level == MaxLevels && PlayerPrefs::GetInt(kRequestedForMoreLevels, 0) == 0);
  if (T_Level_Credits) T_Level_Credits->text = std::to_string(Level_Credits) + " " + TextOr(115, "Coins");
  Show(Panel_In_Game_UI, false);

  std::string category;
  if (GameMode != 0) {
    BestTime = PlayerPrefs::GetFloat(BestTimeKey(Selected_Level), 0.0f);
    // Zero stands for no record yet. A lower time wins and an equal one does not: against a best
    // of 30, 28.5 is a record and 30 is not.
    if (BestTime == 0.0f || BestTime > T_Elapsed) {
      BestTime = T_Elapsed;
      isBestScore_ = true;
      PlayerPrefs::SetInt(IsBestTimeTrialKey(Selected_Level), 1);
      PlayerPrefs::SetFloat(BestTimeKey(Selected_Level), T_Elapsed);
      PlayerPrefs::Save();
    }
    if (T_Current) T_Current->text = TextOr(120, "Time") + " : " + ConvertTimeIntoTimeFormat(T_Elapsed);
    if (T_Best) T_Best->text = TextOr(121, "Best Time") + " : " + ConvertTimeIntoTimeFormat(BestTime);
    category = "Level_Result_TimeTrial";
  } else {
    BestShots = PlayerPrefs::GetInt(BestShotsKey(Selected_Level), 0);
    // The same rule for shots: with a best of 3, two shots set a record and three leave it alone.
    // A stored zero means there is nothing to beat.
    if (BestShots == 0 || ShotsRequired < BestShots) {
      BestShots = ShotsRequired;
      isBestScore_ = true;
      PlayerPrefs::SetInt(IsBestFixedShotsKey(Selected_Level), 1);
      PlayerPrefs::SetInt(BestShotsKey(Selected_Level), ShotsRequired);
      PlayerPrefs::Save();
    }
    if (T_Current) T_Current->text = TextOr(118, "Shots") + " : " + SimplifyNumber::Simplify(ShotsRequired);
    if (T_Best) T_Best->text = TextOr(119, "Best") + " : " + SimplifyNumber::Simplify(BestShots);
    AnalyticsManager::LogEvent_GA("TotalShots_Needed", LevelLabel(Selected_Level), "TotalShots_" + SimplifyNumber::Simplify(ShotsRequired));
    category = "Level_Result_FixedShots";
  }
  AnalyticsManager::LogEvent_GA(category, "Level_Completed", LevelLabel(Selected_Level));
  // A hole in one counts only when playing for shots. The effect appears at the end trigger, or at
  // this object if there is none.
  if (GameMode == 0 && ShotsRequired == 1)
    if (Play_Feedback* fb = Play_Feedback::Find())
      fb->ShowHoleInOne(EndTrigger ? EndTrigger->transform()->position() : transform()->position());
  // Both delays count from here, so the panel opens about 2.2 seconds after the particles.
  // ShowLevelCompleteUI reads isBestScore_, which has been settled by then.
  Invoke(&UI_Manager::ShowParticles, 0.3f);
  Invoke(&UI_Manager::ShowLevelCompleteUI, 2.5f);
}

void UI_Manager::ShowParticles() {
  for (auto& p : PS) Show(p, true);
}

void UI_Manager::ShowLevelCompleteUI() {
  if (TxtLvlFB) TxtLvlFB->gameObject()->SetActive(false);
  Show(Panel_Level_Completed, true);
  Show(NewRecordBadge, isBestScore_);
  // The resource is looked up first, so a build without the effect still shows the panel and the
  // badge.
  if (isBestScore_ && Resources::Has("BestRecord")) {
    Instantiate(Resources::Load("BestRecord"), ParticlePos.get());
  }
}

void UI_Manager::Track_levels_yes() {
  PlayerPrefs::SetInt(kRequestedForMoreLevels, 1);
  PlayerPrefs::Save();
  AnalyticsManager::LogEvent_GA("Button_Clicks", "AllLevels_Played_Popup", "Yes");
  Show(prompt_new_levels, false);
}

void UI_Manager::Track_levels_no() {
  AnalyticsManager::LogEvent_GA("Button_Clicks", "AllLevels_Played_Popup", "No");
  Show(prompt_new_levels, false);
}

// Mirrors the completion path: a match goes to OpenMatchLoss, and a single-player level is stopped
// and waits for one of the two continue methods or for the player to leave.
void UI_Manager::Open_Panel_Level_Failed(int ReasonNumber, bool isMyCall) {
  if (GameType != 0) {
    OpenMatchLoss(ReasonNumber, isMyCall);
    return;
  }
  // The clock and the shot counter can both end a level: the failure shows once, and never
  // over a completion.
  if (GameType == 0 && (completed_ || awaitingContinue_)) return;
  Show(ChatWindow, false);
  // The ball is held still while the failure panel is up; ContinueAfterFailure releases it again.
  if (GameObject* ball = Ball_Container::Ball.get()) FreezeBody(ball->GetComponent<Rigidbody>());
  ReleaseControls();
  Show(Panel_Gizmos, false);
  Show(Panel_In_Game_UI, false);
  {
    // From here until a continue, neither a completion nor a second failure is accepted.
    awaitingContinue_ = true;
    ScreenType = Screen_Type::LevelFail;
    if (ET) ET->OnFailing();
    Show(Panel_Gizmos, false);
    Show(Panel_Level_Failed, true);
    Show(Panel_In_Game_UI, false);
    if (T_Level_Failed) T_Level_Failed->text = TextOr(156, "LEVEL FAILED") + " : " + std::to_string(Selected_Level);
    if (AchievementManager* am = AchievementHolder::Manager()) {
      // A failure breaks the run of wins and lengthens the run of failures, whose new length is
      // then submitted.
      am->CounterArcadeWin = 0;
      am->CounterArcadeFail += 1;
      am->SubmitAchievement_ArcadeFail_Row(am->CounterArcadeFail);
    }
    AnalyticsManager::LogEvent_GA(GameMode != 0 ? "Level_Result_TimeTrial" : "Level_Result_FixedShots", "Level_Fail",
                                  LevelLabel(Selected_Level));
  }
  ResetPowerUpTimers();
}

// Shared by both continues: clears the waiting flag, frees the ball and the input, makes the
// aiming arrow opaque again and swaps the failure panel for the game display. Callers test
// awaitingContinue_ first, because this method does not.
void UI_Manager::ContinueAfterFailure() {
  awaitingContinue_ = false;
  if (IC) {
    if (Rigidbody* rb = IC->BallR.get()) ReleaseBody(rb);
    IC->IsCompleted = false;
    if (IC->ArrowGismoz) {
      auto m = IC->ArrowGismoz->material();
      if (m) m->color.a = 1.0f;
    }
  }
  Show(Panel_Gizmos, true);
  Show(Panel_Level_Failed, false);
  Show(Panel_In_Game_UI, true);
}

// Continue for a level lost on shots: three are added to whatever is left. The flag is cleared on
// the way, so a second call adds nothing.
void UI_Manager::Continue_From_Level_Fail() {
  if (!awaitingContinue_) return;
  ContinueAfterFailure();
  Shots_Left += 3;
  if (IC) IC->ContinueAfterFail = true;
}

void UI_Manager::Continue_From_Level_Fail_Time() {
  if (!awaitingContinue_) return;
  ContinueAfterFailure();
  StartTime = true;
  // A clock that ran slightly below zero is raised to zero first, so -0.2 becomes 45 seconds and
  // not 44.8.
  T_Remaining = std::max(0.0f, T_Remaining) + 45.0f;
}

// Pays once per completed level; calls before completion or after the first payment return without
// effect.
void UI_Manager::PayDoubleReward() {
  if (!completed_ || rewardDoubled_) return;
  rewardDoubled_ = true;
  // The label shows the total while the preferences receive only the second share, since the first
  // was paid on completion. With Level_Credits at 50, the label reads 100 and 50 more are added.
  if (T_Level_Credits) T_Level_Credits->text = std::to_string(2 * Level_Credits) + " " + TextOr(115, "Coins");
  PlayerPrefs::SetInt(kCredits, PlayerPrefs::GetInt(kCredits, 0) + Level_Credits);
  PlayerPrefs::Save();
  // The video's button retires itself (greyed, Check_RewardedVideo off).
  // The double reward is a video's reward: it counts for the video achievements and is saved.
  if (AchievementManager* am = AchievementHolder::Manager()) am->SubmitAchievement_RewardVideos_Incremental();
  SaveGame_Manager::RequestFromScene();
}

// Both game modes share one payment and one flag, so the two buttons cannot each pay for the same
// level.
void UI_Manager::DoubleTheReward_TT() { PayDoubleReward(); }
void UI_Manager::DoubleTheReward_FS() { PayDoubleReward(); }


}  // namespace game
