/*
 * Prepares the play screen in Awake and Start, then loads the level's budget a moment later.
 * Update shows either the shots left or the time-trial clock, and a clock that runs out freezes
 * the ball and opens the failure panel. Stored preferences choose the mode, level and control
 * side; the first choice of controls writes those preferences before the layout is rebuilt from
 * them.
 */
#include "flow/ui_manager.h"

#include <algorithm>
#include <cmath>

#include "flow/maximum_level_manager.h"
#include "flow/ring_animation.h"
#include "flow/ui_manager_util.h"
#include "gameplay/input_control.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/in_app_review.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "playerdata/player_keys.h"
#include "services/analytics_manager.h"
#include "tutorial/instruction_manager.h"

namespace game {
using namespace qf;
using namespace ui_manager_util;

UI_Manager::UI_Manager() = default;
// Defined here because the header only forward declares ReviewManager, and the unique_ptr needs
// the complete type to delete it.
UI_Manager::~UI_Manager() = default;

std::string UI_Manager::ConvertTimeIntoTimeFormat(float seconds) {
  // Converting a NaN or infinite float to int is undefined, so such values, like negative ones,
  // count as zero.
  if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
  int t = static_cast<int>(seconds);
  int minutes = t / 60, secs = t % 60;
  int hundredths = static_cast<int>((seconds - static_cast<float>(t)) * 100.0f);
  auto two = [](int v) { return (v <= 9 ? "0" : "") + std::to_string(v); };
  // Below 600 s the minutes have one digit and need a zero: 75.5 s gives "01 : 15 : 50".
  std::string m = (t < 600 ? "0" : "") + std::to_string(minutes);
  return m + " : " + two(secs) + " : " + two(hundredths);
}

void UI_Manager::Awake() {
  if (CG_ProfileOpponent) CG_ProfileOpponent->alpha = 1.0f;
  for (auto* p : {&CrossSign, &HeaderWin, &HeaderLose, &Panel_Result_MP}) Show(*p, false);
  Time::SetTimeScale(1.0f);
  for (auto* p : {&Panel_In_Game_UI, &Panel_Level_Failed, &Panel_Level_Completed, &Panel_Pause, &Panel_Gizmos, &PauseMenu_MP})
    Show(*p, false);
  GameMode = PlayerPrefs::GetInt(kGameMode, 0);
  for (auto& p : PS) Show(p, false);
  Show(PopupFirstControls, false);
  Show(PopupNotCoins, false);
  // A positive value keeps Update from treating a time trial as expired before Load_Level_Details
  // sets the real budget.
  T_Remaining = 1.0f;
}

void UI_Manager::Start() {
  GameType = PlayerPrefs::GetInt(kGameType, 0);
  if (GameType != 0) RegisterWithMatch();
  ScreenType = Screen_Type::GamePlay;
  if (TxtLvlFB) TxtLvlFB->gameObject()->SetActive(false);
  Selected_Level = PlayerPrefs::GetInt(kSelectedLevel, kSelectedLevelDefault);
  Show(PowerUpsTray, Selected_Level > 3);
  if (T_LevelNumber) T_LevelNumber->text = TextOr(213, "LEVEL") + " " + std::to_string(Selected_Level);
  MaxLevels = MaximumLevelManager::MaxTotalLevels;
  Show(PoupRateUs, false);
  if (!IC) IC = GetComponent<Input_Control>();
  // LD must hold the course's details by the time this fires, since the budget is computed from
  // it.
  Invoke(&UI_Manager::Load_Level_Details, 0.1f);
  if (PlayerPrefs::GetInt(kFirstControls, 0) == 1) {
    SetButtonSides();
  } else {
    // No controls until the first choice is made.
    if (IC) {
      if (IC->SliderLeft) IC->SliderLeft->gameObject()->SetActive(false);
      if (IC->SliderRight) IC->SliderRight->gameObject()->SetActive(false);
    }
    for (auto& b : ButtonsLeft) Show(b, false);
    for (auto& b : ButtonsRight) Show(b, false);
  }
  StartCoroutine(CheckInternet());
  Show(PowerupSP, GameType == 0);
  Show(PowerupMP, GameType != 0);
  // The level count inside the translated sentence is swapped for the real maximum, so
  // translations must keep the digits 205.
  if (FinishText) FinishText->text = ReplaceAll(TextOr(160, "You have played all 205 levels!"), "205", std::to_string(MaxLevels));
}

void UI_Manager::Load_Level_Details() {
  // Integer division raises the reward by 10 every ten levels: level 17 pays 60, level 20 pays 70,
  // and from level 30 the cap of 75 applies. Half of 75 rounds down to 37.
  Full_Credits = std::min(75, (Selected_Level / 10) * 10 + 50);
  Half_Credits = Full_Credits / 2;
  if (PlayerPrefs::GetInt(kGameType, 0) == 0) {
    bool timeTrial = GameMode != 0;
    // Levels from 6 on get 40 s on top of the course's time.
    if (timeTrial) T_Remaining = static_cast<float>(LD.Max_Time) + (Selected_Level >= 6 ? 40.0f : 0.0f);
    else Shots_Left = ShotsLeftDefault = LD.Max_Hits - 1;
    Show(ButtonContinue_Shots, !timeTrial);
    Show(ButtonDoubleReward_FS, !timeTrial);
    Show(ButtonContinue_Time, timeTrial);
    Show(ExtraTime, timeTrial);
    Show(ButtonDoubleReward_TT, timeTrial);
  } else {
    // A match keeps the full Max_Hits, while single player starts one lower: a Max_Hits of 5 shows
    // 4 shots left.
    Shots_Left = ShotsLeftDefault = LD.Max_Hits;
  }
}

void UI_Manager::Update() {
  if (GameType == 1) {
    if (T_Shots) T_Shots->text = "Go!";
    return;
  }
  if (GameMode == 0) {
    if (T_Shots_Left) T_Shots_Left->text = TextOr(125, "Shots Left") + " : " + SimplifyNumber::Simplify(Shots_Left);
    return;
  }
  // Returning before the time step is what stops the clock while the popup is up.
  if (PowerUpPopup && PowerUpPopup->activeInHierarchy()) return;
  float dt = Time::deltaTime();
  bool completed = IC && IC->IsCompleted;
  // T_Remaining is left alone here, so the level cannot time out; elapsed time still counts.
  if (isGoldenBall) {
    if (StartTime) T_Elapsed += dt;
    if (T_Shots_Left) T_Shots_Left->text = TextOr(199, "Unlimited Time");
    return;
  }
  if (T_Remaining > 0.0f) {
    if (!completed && StartTime) {
      TimerStartedOnce = true;
      T_Elapsed += dt;
      T_Remaining -= dt;
    }
  } else {
    StartTime = false;
    Rigidbody* rb = IC ? IC->BallR.get() : nullptr;
    if (rb) rb->SetKinematic(true);
    if (!completed && IC) {
      // This branch runs on every frame once time is up. Setting the flag first lets the failure
      // panel open only once.
      IC->IsCompleted = true;
      // The ball goes back to the last stored position, already kinematic so that physics does not
      // move it.
      if (IC->Ball) IC->Ball->SetPosition(IC->Last_Position);
      if (rb) rb->SetKinematic(true);
      Open_Panel_Level_Failed(0, false);
    }
  }
  // The last step can take the remaining time below zero, hence the clamp.
  std::string clock = ConvertTimeIntoTimeFormat(std::max(0.0f, T_Remaining));
  // The separator is three characters long, so "01 : 15 : 50" splits into "01", "15" and "50".
  Showminutes = clock.substr(0, clock.find(" : "));
  ShowSeconds = clock.substr(clock.find(" : ") + 3, 2);
  ShowMiliSeconds = clock.substr(clock.rfind(" : ") + 3);
  if (T_Shots_Left) T_Shots_Left->text = TextOr(198, "Time Left") + " : " + clock;
}

void UI_Manager::ReleaseControls() {
  if (!IC) return;
  IC->RightReleased();
  IC->LeftReleased();
  IC->TouchAreaOut();
}

void UI_Manager::SetButtonSides() {
  // Side 0 shows the left set and any other value the right one; the ring is then moved to match.
  bool left = PlayerPrefs::GetInt(kControlSide, 0) == 0;
  for (auto& b : ButtonsLeft) Show(b, left);
  for (auto& b : ButtonsRight) Show(b, !left);
  if (RA) RA->SetSides();
}

void UI_Manager::FirstControls(bool swipe) {
  // With this stored, later scenes lay out the controls in Start instead of hiding them.
  PlayerPrefs::SetInt(kFirstControls, 1);
  PlayerPrefs::Save();
  // The settings' choice: this control mode, controls on the right.
  PlayerPrefs::SetInt(kInputType, swipe ? kInputTypeSwipe : kInputTypeButtons);
  // Must be stored before SetButtonSides runs, because that reads the side back from the
  // preferences.
  PlayerPrefs::SetInt(kControlSide, kControlSideRight);
  PlayerPrefs::Save();
  Show(PopupFirstControls, false);
  // Start switched both sliders off while no choice had been made.
  auto showSliders = [this] {
    if (!IC) return;
    if (IC->SliderLeft) IC->SliderLeft->gameObject()->SetActive(true);
    if (IC->SliderRight) IC->SliderRight->gameObject()->SetActive(true);
  };
  if (swipe) {
    SetButtonSides();
    showSliders();
  } else {
    showSliders();
    SetButtonSides();
  }
  if (IC) {
    if (swipe)
      IC->SetInput_Swipe();
    else
      IC->SetInput_Buttons();
  }
  if (auto* im = GetComponent<Instruction_Manager>()) im->CheckForInstructions();
}

void UI_Manager::SetFirst_ButtonControls() { FirstControls(false); }
void UI_Manager::SetFirst_SwipeControls() { FirstControls(true); }

void UI_Manager::Enable_Gizmos() { Show(Panel_Gizmos, true); }

}  // namespace game
