#include "flow/ui_manager.h"

#include <algorithm>
#include <cmath>

#include "gameplay/ball_body.h"
#include "gameplay/ball_container.h"
#include "gameplay/input_control.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "playerdata/player_keys.h"
#include "powerups/powerup_jump_inuse.h"
#include "powerups/powerup_laser_inuse.h"
#include "powerups/powerup_stop_inuse.h"
#include "localization/dynamic_translation.h"
#include "services/analytics_manager.h"
#include "tutorial/instruction_manager.h"

namespace game {
using namespace qf;

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
std::string LevelLabel(int level) { return "Level_" + SimplifyNumber::Simplify(level); }
// Entry `index` of the current language's table; the English words when no table is loaded
// (a level opened directly, without the start-up scene).
std::string TextOr(int index, const char* english) {
  std::string t = DynamicTranslation::TranslateTextOnIndex(index);
  return t.empty() ? english : t;
}
std::string RemoveAll(std::string s, const std::string& what) {
  for (size_t at; (at = s.find(what)) != std::string::npos;) s.erase(at, what.size());
  return s;
}
}  // namespace

std::string UI_Manager::ConvertTimeIntoTimeFormat(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
  int t = static_cast<int>(seconds);
  int minutes = t / 60, secs = t % 60;
  int hundredths = static_cast<int>((seconds - static_cast<float>(t)) * 100.0f);
  auto two = [](int v) { return (v <= 9 ? "0" : "") + std::to_string(v); };
  std::string m = (t < 600 ? "0" : "") + std::to_string(minutes);
  return m + " : " + two(secs) + " : " + two(hundredths);
}

void UI_Manager::Awake() {
  Time::SetTimeScale(1.0f);
  for (auto* p : {&Panel_In_Game_UI, &Panel_Level_Failed, &Panel_Level_Completed, &Panel_Pause, &Panel_Gizmos}) Show(*p, false);
  GameMode = PlayerPrefs::GetInt(kGameMode, 0);
  T_Remaining = 1.0f;
}

void UI_Manager::Start() {
  GameType = PlayerPrefs::GetInt(kGameType, 0);
  ScreenType = Screen_Type::GamePlay;
  Selected_Level = PlayerPrefs::GetInt(kSelectedLevel, kSelectedLevelDefault);
  if (T_LevelNumber) T_LevelNumber->text = "LEVEL " + std::to_string(Selected_Level);
  if (!IC) IC = GetComponent<Input_Control>();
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
}

void UI_Manager::Load_Level_Details() {
  Full_Credits = std::min(75, (Selected_Level / 10) * 10 + 50);
  Half_Credits = Full_Credits / 2;
  if (PlayerPrefs::GetInt(kGameType, 0) == 0) {
    if (GameMode != 0) {
      T_Remaining = static_cast<float>(LD.Max_Time) + (Selected_Level >= 6 ? 40.0f : 0.0f);
    } else {
      Shots_Left = ShotsLeftDefault = LD.Max_Hits - 1;
    }
  } else {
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
  float dt = Time::deltaTime();
  bool completed = IC && IC->IsCompleted;
  if (isGoldenBall) {
    if (StartTime) T_Elapsed += dt;
    if (T_Shots_Left) T_Shots_Left->text = "Unlimited Time";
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
      IC->IsCompleted = true;
      if (IC->Ball) IC->Ball->SetPosition(IC->Last_Position);
      Open_Panel_Level_Failed(0, false);
    }
  }
  if (T_Shots_Left) T_Shots_Left->text = TextOr(198, "Time Left") + " : " + ConvertTimeIntoTimeFormat(std::max(0.0f, T_Remaining));
}

void UI_Manager::ReleaseControls() {
  if (!IC) return;
  IC->RightReleased();
  IC->LeftReleased();
  IC->TouchAreaOut();
}

void UI_Manager::Open_Panel_Level_Completed(int ReasonNumber, bool isMyCall) {
  (void)ReasonNumber;
  (void)isMyCall;
  Show(Panel_In_Game_UI, false);
  Show(Panel_Gizmos, false);
  ReleaseControls();
  if (GameType == 0) {
    ScreenType = Screen_Type::LevelComplete;
    OnLevelComplete_SinglePlayer();
  }
  for (float* t : {PJI ? &PJI->T : nullptr, PLI ? &PLI->T : nullptr, PSI ? &PSI->T : nullptr})
    if (t) *t = 0.0f;
}

void UI_Manager::OnLevelComplete_SinglePlayer() {
  int played = PlayerPrefs::GetInt(kLevelsPlayed, 0);
  Level_Credits = played < Selected_Level ? Full_Credits : Half_Credits;
  if (played < Selected_Level) {
    PlayerPrefs::SetInt(kLevelsPlayed, Selected_Level);
    PlayerPrefs::Save();
  }
  PlayerPrefs::SetInt(kCredits, PlayerPrefs::GetInt(kCredits, 0) + Level_Credits);
  PlayerPrefs::Save();
  if (T_Level_Completed) T_Level_Completed->text = RemoveAll(TextOr(116, "LEVEL 5 COMPLETED"), " 5") + " : " + std::to_string(Selected_Level);
  if (T_Level_Credits) T_Level_Credits->text = std::to_string(Level_Credits) + " " + TextOr(115, "Coins");

  std::string category;
  if (GameMode != 0) {
    BestTime = PlayerPrefs::GetFloat(BestTimeKey(Selected_Level), 0.0f);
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
  Invoke(&UI_Manager::ShowLevelCompleteUI, 2.5f);
}

void UI_Manager::ShowLevelCompleteUI() { Show(Panel_Level_Completed, true); }

void UI_Manager::Open_Panel_Level_Failed(int ReasonNumber, bool isMyCall) {
  (void)ReasonNumber;
  (void)isMyCall;
  if (GameObject* ball = Ball_Container::Ball.get()) FreezeBody(ball->GetComponent<Rigidbody>());
  ReleaseControls();
  Show(Panel_Gizmos, false);
  Show(Panel_In_Game_UI, false);
  if (GameType == 0) {
    ScreenType = Screen_Type::LevelFail;
    Show(Panel_Level_Failed, true);
    if (T_Level_Failed) T_Level_Failed->text = TextOr(156, "LEVEL FAILED") + " : " + std::to_string(Selected_Level);
    AnalyticsManager::LogEvent_GA(GameMode != 0 ? "Level_Result_TimeTrial" : "Level_Result_FixedShots", "Level_Fail",
                                  LevelLabel(Selected_Level));
  }
  for (float* t : {PJI ? &PJI->T : nullptr, PLI ? &PLI->T : nullptr, PSI ? &PSI->T : nullptr})
    if (t) *t = 0.0f;
}

void UI_Manager::SetButtonSides() {
  bool left = PlayerPrefs::GetInt(kControlSide, 0) == 0;
  for (auto& b : ButtonsLeft) Show(b, left);
  for (auto& b : ButtonsRight) Show(b, !left);
}

void UI_Manager::FirstControls(bool swipe) {
  PlayerPrefs::SetInt(kFirstControls, 1);
  PlayerPrefs::Save();
  // The settings' choice: this control mode, controls on the right.
  PlayerPrefs::SetInt(kInputType, swipe ? 1 : 0);
  PlayerPrefs::SetInt(kControlSide, 1);
  PlayerPrefs::Save();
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
