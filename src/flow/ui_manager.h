// UI_Manager: the level manager on "Cam_UI". Sets the level's shot or time budget and coin reward
// 0.1 s after the course scene starts (from the course's Level_Details), runs the shots readout
// and the time-trial clock, prepares the play screen and the first choice of controls, and is the
// one place a level ends: Open_Panel_Level_Completed and Open_Panel_Level_Failed.
#pragma once

#include <string>
#include <vector>

#include "course/level_details.h"
#include "platform/core/core.h"

namespace qf {
class Text;
}

namespace game {

class Input_Control;
class Instruction_Manager;
class Magnet_Hole_Trigger;
class Powerup_Jump_InUse;
class Powerup_Laser_InUse;
class Powerup_Stop_InUse;

class UI_Manager : public qf::Component {
 public:
  enum class Screen_Type { GamePlay = 0, Pause = 1, LevelComplete = 2, LevelFail = 3, Multiplayer = 4 };
  enum class Button_Clicked { Restart = 0, Restart_LvlFinish = 1, MainMenu = 2, Store = 3, NextLevel = 4, PlayTimeTrial = 5, MainMenuMultiplayer = 6 };

  int Full_Credits = 50;
  int Half_Credits = 25;
  int Shots_Left = 0;
  int ShotsLeftDefault = 0;
  int ShotsRequired = 0;
  int Selected_Level = 1;
  int MaxLevels = 30;
  int GameType = 0;
  float T_Elapsed = 0.0f;
  float T_Remaining = 1.0f;
  bool StartTime = false;
  bool TimerStartedOnce = false;
  bool isGoldenBall = false;
  Screen_Type ScreenType = Screen_Type::GamePlay;
  Button_Clicked ButtonClicked = Button_Clicked::Restart;
  Level_Details LD;
  bool HasInternetConnection = false;

  qf::Ref<qf::GameObject> Panel_In_Game_UI, Panel_Gizmos, Panel_Level_Failed, Panel_Level_Completed, Panel_Pause;
  qf::Ref<qf::Text> T_Shots_Left, T_Shots, T_Level_Failed, T_Level_Completed, T_Level_Credits, T_Current, T_Best, T_LevelNumber;
  std::vector<qf::Ref<qf::GameObject>> ButtonsLeft, ButtonsRight;
  qf::Ref<Input_Control> IC;
  qf::Ref<Powerup_Jump_InUse> PJI;
  qf::Ref<Powerup_Laser_InUse> PLI;
  qf::Ref<Powerup_Stop_InUse> PSI;
  qf::Ref<qf::GameObject> EndTrigger;
  qf::Ref<Magnet_Hole_Trigger> MHT;

  void Awake() override;
  void Start() override;
  void Update() override;

  void Load_Level_Details();
  void Open_Panel_Level_Completed(int ReasonNumber, bool isMyCall);
  void Open_Panel_Level_Failed(int ReasonNumber, bool isMyCall);
  void SetFirst_ButtonControls();
  void SetFirst_SwipeControls();
  void SetButtonSides();
  void Enable_Gizmos();

  // Timer targets.
  void ShowLevelCompleteUI();

  int gameMode() const { return GameMode; }
  int levelCredits() const { return Level_Credits; }
  bool isBestScore() const { return isBestScore_; }
  // The clock format of the time trial: "mm : ss : hh".
  static std::string ConvertTimeIntoTimeFormat(float seconds);

 private:
  void ReleaseControls();
  void OnLevelComplete_SinglePlayer();
  void FirstControls(bool swipe);

  int GameMode = 0;
  int Level_Credits = 0;
  int BestShots = 0;
  float BestTime = 0.0f;
  bool isBestScore_ = false;
};

}  // namespace game
