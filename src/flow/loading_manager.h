// Loading_Manager: the scene loader of the whole run. Created in the start-up scene and kept
// across loads, it loads every later scene behind a loading screen with a progress bar and a
// rotating tip, and for a course load opens the level (or, in a match, waits until both phones
// have loaded). Load_Level(n, …) loads build index n + 1.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class PhotonMultiplayerManager;

class Loading_Manager : public qf::Component {
 public:
  qf::Ref<qf::GameObject> Loading_Screen;
  qf::Ref<qf::GameObject> Black_Screen;
  qf::Ref<qf::GameObject> BlackVideoAd;
  qf::Ref<qf::GameObject> LoadingText;
  qf::Ref<qf::GameObject> WaitingMessage;
  qf::Ref<qf::Image> LoadingBar;
  float PreLoadingBarFill = 0.5f;
  float ExtraWaitingTime = 3.5f;
  qf::Ref<qf::RectTransform> T_Tips;
  qf::Ref<qf::CanvasGroup> TipObj;
  qf::Ref<qf::RectTransform> Pos_Down, Pos_Up;
  float Speed = 900.0f;
  float TipBGSpeed = 3.0f;
  std::vector<std::string> List_Tips;
  bool isFirstLoading = true;
  bool MakeTipIn = false;
  bool isMyLevelLoaded = false;
  bool isOpponentLevelLoaded = false;
  // The match layer sets this once it exists; until then every course load is single player.
  PhotonMultiplayerManager* PMM = nullptr;

  // The loader of the run, or null.
  static Loading_Manager* Instance();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Load_Level(int LevelNumber, float Delay, bool ShowBlack, bool ShowTip);
  void ShowTipNow();
  void OnOpponentLevelLoaded();
  void HideBlackScreen();
  // The match load will not finish (the opponent is gone): stop waiting and uncover the scene.
  void AbandonMatchLoad();
  // This phone's match scene has loaded and waits for the opponent's.
  bool waitingForOpponent() const { return isMyLevelLoaded && !isOpponentLevelLoaded; }

  int currentTip() const { return CurrentTip; }
  int levelToLoad() const { return LvlToLoad; }
  bool isPreLoading() const { return PreLoadingStarted; }
  float loadingDelay() const { return LoadingDelay; }
  // Routine loading LvlToLoad asynchronously while the bar follows its progress.
  qf::Routine Load_Now();

 private:
  void StartLoadNow();
  void OnSceneLoaded(qf::SceneInfo scene);
  void SetTipText(const std::string& s);
  void PlaceTipDown();
  bool IsMatch() const;
  void SetMatchPlaying();
  void SendLevelLoadAcknowledgement();

  int CurrentTip = 0;
  int TipsCount = 0;
  float TargetY = 0.0f;
  float LoadingDelay = 0.0f;
  bool PreLoadingStarted = false;
  int LvlToLoad = 0;
  bool isGameScene = false;
  int subscription_ = -1;
  bool setUp_ = false;
};

}  // namespace game
