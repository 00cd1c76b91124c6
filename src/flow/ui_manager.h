// UI_Manager: the level manager on "Cam_UI". Sets the level's shot or time budget and coin reward
// 0.1 s after the course scene starts (from the course's Level_Details), runs the shots readout
// and the time-trial clock, prepares the play screen and the first choice of controls, and is the
// one place a level ends: Open_Panel_Level_Completed and Open_Panel_Level_Failed.
//
// The members are spread over several files of the same class:
//   ui_manager.cpp          set-up, counter and clock, controls layout
//   ui_manager_results.cpp  completion, failure, records, continue and double reward
//   ui_manager_buttons.cpp  result and pause buttons and the continuation that leaves the scene
//   ui_manager_pause.cpp    pause, resume, settings, the connectivity probe, link buttons
//   ui_manager_rating.cpp   the rating prompt: the game's popup or the in-app review flow
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "course/level_details.h"
#include "platform/core/core.h"

namespace qf {
class Text;
class Image;
class CanvasGroup;
class ReviewManager;
struct ReviewInfo;
}  // namespace qf

namespace game {

class Input_Control;
class Instruction_Manager;
class Magnet_Hole_Trigger;
class Powerup_Jump_InUse;
class Powerup_Laser_InUse;
class Powerup_Stop_InUse;
class Extra_Tracking;
class GlobalShare;
class MoreGames_Manager;
class Ring_Animation;
class SettingsCanvas;
class Blocking_Prevention;
class CoinAnimation;
class CountDown;
class PhotonMultiplayerManager;
class RematchButton;
class Start_Game;
class TextAnimation;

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
  std::string Showminutes = "--", ShowSeconds = "--", ShowMiliSeconds = "--";

  // Screens.
  qf::Ref<qf::GameObject> Panel_In_Game_UI, Panel_Gizmos, Panel_Level_Failed, Panel_Level_Completed, Panel_Pause;
  qf::Ref<qf::GameObject> PauseMenu_MP, ChatWindow, PopupFirstControls, PopupNotCoins, PoupRateUs, prompt_new_levels;
  qf::Ref<qf::GameObject> ButtonContinue_Shots, ButtonContinue_Time, ExtraTime, ButtonDoubleReward_TT, ButtonDoubleReward_FS;
  qf::Ref<qf::GameObject> PowerUpsTray, PowerupSP, PowerupMP, CrossSign, HeaderWin, HeaderLose, Panel_Result_MP;
  qf::Ref<qf::CanvasGroup> CG_ProfileOpponent;
  // The match: result panel texts, the winner's picture, the coin animation, the doubled reward,
  // the opponent-away readout, the coin messages and the collectible coins.
  qf::Ref<qf::Text> T_Result_Reason, T_Reward, T_TotalCoins, T_Multi_Collected, T_WinnerName, T_OD;
  qf::Ref<qf::Image> Im_WinnerAvatar, DisconnectBar;
  qf::Ref<CoinAnimation> CA;
  qf::Ref<qf::GameObject> DoubleRewardsM;
  qf::Ref<TextAnimation> TA_Coins, TA_Text;
  int BonusCollected = 0;
  qf::Ref<RematchButton> RB;
  qf::Ref<qf::CanvasGroup> ButtonCoinPackages;
  qf::Ref<qf::GameObject> CurrentCollectibles[2];
  qf::Ref<CountDown> CD;
  qf::Ref<Blocking_Prevention> BPr;
  qf::Ref<Start_Game> SG;
  qf::Ref<PhotonMultiplayerManager> PMM;
  // The power-up selection popup: while it is up the time-trial clock stands still.
  qf::Ref<qf::GameObject> PowerUpPopup;
  qf::Ref<qf::Text> T_Shots_Left, T_Shots, T_Level_Failed, T_Level_Completed, T_Level_Credits, T_Current, T_Best, T_LevelNumber;
  qf::Ref<qf::Text> FinishText, TxtLvlFB;
  std::vector<qf::Ref<qf::GameObject>> ButtonsLeft, ButtonsRight;
  // Celebration objects, switched on 0.3 s after a completion; the record effect appears at ParticlePos.
  std::vector<qf::Ref<qf::GameObject>> PS;
  qf::Ref<qf::Transform> ParticlePos;
  // The "new record" caption of the completion panel, shown with the record effect.
  qf::Ref<qf::GameObject> NewRecordBadge;
  qf::Ref<Ring_Animation> RA;

  // Collaborators.
  qf::Ref<Input_Control> IC;
  qf::Ref<Powerup_Jump_InUse> PJI;
  qf::Ref<Powerup_Laser_InUse> PLI;
  qf::Ref<Powerup_Stop_InUse> PSI;
  qf::Ref<qf::GameObject> EndTrigger;
  qf::Ref<Magnet_Hole_Trigger> MHT;
  qf::Ref<Extra_Tracking> ET;
  qf::Ref<GlobalShare> GS;
  qf::Ref<MoreGames_Manager> MGM;
  qf::Ref<SettingsCanvas> Settings;

  // Addresses (scene settings): the probe's public address, the sister game's and this game's
  // store pages (empty: GameSettings' download link).
  // The internet check's address: settings.json "connectivity_url"; empty = no request, offline.
  std::string ProbeAddress;
  std::string HarrowgateStoreUrl;
  std::string StorePageUrl;
  // The platform's operating-system description; empty on the desktop, which always has the
  // in-app review flow. On a phone it reads like "Android OS 10 / API-29 (QKQ1.190910.002)".
  std::string OperatingSystem;

  UI_Manager();
  ~UI_Manager() override;
  void Awake() override;
  void Start() override;
  void Update() override;

  // Level budget and result.
  void Load_Level_Details();
  void Open_Panel_Level_Completed(int ReasonNumber, bool isMyCall);
  void Open_Panel_Level_Failed(int ReasonNumber, bool isMyCall);
  void Continue_From_Level_Fail();
  void Continue_From_Level_Fail_Time();
  void DoubleTheReward_TT();
  void DoubleTheReward_FS();
  void Track_levels_yes();
  void Track_levels_no();

  // The match result and what follows it.
  void On_Click_NextMatch_Multiplayer();
  void On_Click_Main_Menu_Multiplayer();
  void On_Click_Main_Menu_MP_FromPause();
  void OnRematchRequested();
  void OnRematch_Multiplayer();
  void Enable_Match_Now();
  void OnOpponentGotCoins(int value, int slot);
  void PlayerCollectedCoins(int value);
  // The match has been decided (win or loss shown); a rematch opens it again.
  bool matchDecided() const { return matchDecided_; }
  // This phone holed out first and is settling its win (its result panel is not up yet).
  bool ownHolePending() const { return ownHolePending_; }
  // Match results shown so far (a rematch's result is a new one), and whether a win shows now.
  int matchResults() const { return matchResults_; }
  bool showingMatchWin() const;

  // Result and pause buttons, and where they lead.
  void On_Click_Restart();
  void On_Click_Restart_TimeTrial();
  void On_Click_Restart_Play_TimeTrial();
  void On_Click_Main_Menu();
  void On_Click_Store();
  void On_Click_Next_Level();
  void OnAdClosed();

  // In-level screens.
  void On_Click_Pause();
  void On_Click_Resume();
  void OnSettings_Click();
  void OnSettings_Click_LevelFinish();
  void OnSettings_Click_LevelFail();
  void SetFirst_ButtonControls();
  void SetFirst_SwipeControls();
  void SetButtonSides();
  void Enable_Gizmos();
  void On_ShotsPopup_Open();
  void On_ShotsPopup_Close();

  // Rating prompt and links.
  void CheckForRateUsPopup();
  void OnRateUS_Yes();
  void OnRateUS_NeverAsk();
  void OnRateUS_NotNow();
  void On_Click_More_Games(const std::string& Location);
  void OpenHarrowgate();
  void CaptureScreenshot();
  void OnClick_Share() {}

  // Timer targets.
  void ShowParticles();
  void ShowLevelCompleteUI();

  int gameMode() const { return GameMode; }
  int levelCredits() const { return Level_Credits; }
  bool isBestScore() const { return isBestScore_; }
  int bestShots() const { return BestShots; }
  float bestTime() const { return BestTime; }
  bool probeFinished() const { return probeFinished_; }
  // The level is being played: not completed, not waiting on its failure panel, not being left.
  bool levelInPlay() const { return !completed_ && !awaitingContinue_ && !leaving_; }
  // The failure panel is up and its continue can still be taken.
  bool awaitingContinue() const { return awaitingContinue_; }
  qf::ReviewManager* reviewManager() const { return reviewManager_.get(); }
  // The clock format of the time trial: "mm : ss : hh".
  static std::string ConvertTimeIntoTimeFormat(float seconds);
  // The phone's API level from an operating-system description: the number formed by the three
  // characters after the first "-", or -1 when there is none.
  static int AndroidApiLevel(const std::string& operatingSystem);

 private:
  void ReleaseControls();
  void ResetPowerUpTimers();
  void OnLevelComplete_SinglePlayer();
  // The match branches (ui_manager_match.cpp).
  void OpenMatchWin(int reason, bool isMyCall);
  void OpenMatchLoss(int reason, bool isMyCall);
  // The win of this phone's own hole, shown once a crossing finish from the other phone could
  // have arrived (see OpenMatchWin).
  void ShowMatchWin(int reason, bool tell);
  void SettleOwnHole();
  float SettleSeconds() const;
  void OnLevelComplete_Multiplayer(const std::string& reasonText);
  void OnLevelFail_Multiplayer(const std::string& reasonText);
  void ShowMatchPanel(bool win, const std::string& reasonText);
  void RegisterWithMatch();
  void LeaveMatch(bool nextMatch);
  void PayDoubleReward();
  void ContinueAfterFailure();
  void FirstControls(bool swipe);
  // Logs the event of a leaving button by the screen it was pressed on, then goes on.
  void ClickFromScreen(Button_Clicked which, const char* destination, const char* finishValue);
  void LoadScene(int levelNumber, float delay, bool showBlack, bool showTip);
  void OpenSettingsScreen();
  void StartInAppReview();
  qf::Routine CheckInternet();
  qf::Routine RequestReview();
  qf::Routine LaunchReview();
  qf::Routine LoadWithoutLoader(int buildIndex, float delay);

  int GameMode = 0;
  int Level_Credits = 0;
  int BestShots = 0;
  float BestTime = 0.0f;
  bool isBestScore_ = false;
  // A level ends once: a second completion or failure call is ignored, a continue is taken only
  // while its failure is showing, and the double reward is paid once.
  bool completed_ = false;
  bool awaitingContinue_ = false;
  bool rewardDoubled_ = false;
  bool leaving_ = false;
  bool matchDecided_ = false;
  bool ownHolePending_ = false;
  int matchResults_ = 0;  // this phone holed out and told the other; its win is not shown yet
  bool matchRewardDoubled_ = false;
  bool probeFinished_ = false;
  std::unique_ptr<qf::ReviewManager> reviewManager_;
  std::shared_ptr<qf::ReviewInfo> reviewInfo_;
};

}  // namespace game
