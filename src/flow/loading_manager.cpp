/*
 * Runs a scene load as a timed sequence. Load_Level covers the screen and resets the flags, Invoke
 * timers later call ShowTipNow and StartLoadNow, and Load_Now follows the asynchronous load while
 * Update animates the tip. OnSceneLoaded ends the sequence: a plain scene is uncovered, a
 * single-player course goes straight through HideBlackScreen, and a match course waits until both
 * loaded flags are set.
 */
#include "flow/loading_manager.h"

#include "camera/check_cam_path.h"
#include "flow/count_down.h"
#include "gameplay/start_game.h"
#include "localization/dynamic_translation.h"
#include "multiplayer/photon_multiplayer_manager.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

namespace {
constexpr int kFirstTipText = 78;
}

Loading_Manager* Loading_Manager::Instance() {
  return Engine::Current().FindObjectOfType<Loading_Manager>(true);
}

void Loading_Manager::Awake() {
  // Set up at once (not in Start) so a load requested on the first frame already finds the
  // screens in their resting state.
  DontDestroyOnLoad(gameObject());
  Screen::SetSleepTimeout(Screen::kNeverSleep);
  TipsCount = static_cast<int>(List_Tips.size());
  isFirstLoading = true;
  if (Loading_Screen) Loading_Screen->SetActive(false);
  if (WaitingMessage) WaitingMessage->SetActive(false);
  PlaceTipDown();
  if (TipObj) TipObj->alpha = 0.0f;
  setUp_ = true;
}

void Loading_Manager::Start() {
  // Does the setup here only if Awake has not run yet; setUp_ prevents a second pass.
  if (!setUp_) Awake();
}

void Loading_Manager::OnEnable() {
  // A subscription_ of -1 means not subscribed. The check stops a second registration, which would
  // handle each scene load twice and lose the first id needed for removal.
  if (subscription_ >= 0) return;
  Ref<Loading_Manager> self = this;
  subscription_ = SceneManager::AddSceneLoaded([self](SceneInfo scene, LoadSceneMode) {
    if (self) self->OnSceneLoaded(scene);
  });
}

void Loading_Manager::OnDisable() {
  if (subscription_ >= 0) SceneManager::RemoveSceneLoaded(subscription_);
  subscription_ = -1;
}

void Loading_Manager::PlaceTipDown() {
  if (T_Tips && Pos_Down) T_Tips->anchoredPosition.y = Pos_Down->anchoredPosition.y;
}

void Loading_Manager::SetTipText(const std::string& s) {
  if (!T_Tips) return;
  if (Text* t = T_Tips->GetComponent<Text>()) t->text = s;
}

void Loading_Manager::Load_Level(int LevelNumber, float Delay, bool ShowBlack, bool ShowTip) {
  if (WaitingMessage) WaitingMessage->SetActive(false);
  isMyLevelLoaded = false;
  isOpponentLevelLoaded = false;
  PreLoadingStarted = true;
  LoadingDelay = Delay;
  if (LoadingBar) LoadingBar->fillAmount = 0.0f;
  // Remembered until the scene has loaded, when OnSceneLoaded uses it to tell a course from a
  // plain scene.
  isGameScene = ShowBlack;
  if (Loading_Screen) Loading_Screen->SetActive(true);
  LvlToLoad = LevelNumber + 1;
  MakeTipIn = false;
  // Timers from an earlier request are dropped, so a second call replaces the first instead of
  // starting two loads.
  CancelInvoke(&Loading_Manager::StartLoadNow);
  CancelInvoke(&Loading_Manager::ShowTipNow);
  if (ShowTip) {
    // A tip lengthens the wait so it can be read: with a Delay of 0.1 and the default extra 3.5,
    // loading starts after 3.6 seconds.
    Invoke(&Loading_Manager::StartLoadNow, ExtraWaitingTime + Delay);
    Invoke(&Loading_Manager::ShowTipNow, 0.01f);
  } else {
    SetTipText("");
    Invoke(&Loading_Manager::StartLoadNow, Delay);
  }
  PlaceTipDown();
}

void Loading_Manager::ShowTipNow() {
  MakeTipIn = true;
  SetTipText(DynamicTranslation::TranslateTextOnIndex(CurrentTip + kFirstTipText));
  if (isFirstLoading) {
    isFirstLoading = false;
  } else {
    ++CurrentTip;
    if (CurrentTip >= TipsCount) CurrentTip = 0;
  }
}

void Loading_Manager::StartLoadNow() { StartCoroutine(Load_Now()); }

Routine Loading_Manager::Load_Now() {
  // Ends the timed phase, so Update stops moving the bar and this routine alone sets it.
  PreLoadingStarted = false;
  if (LoadingBar) LoadingBar->fillAmount = PreLoadingBarFill;
  AsyncOperationPtr op = SceneManager::LoadSceneAsync(LvlToLoad);
  while (op && !op->isDone) {
    // Load progress fills the rest of the bar: with the default 0.5, a progress of 0.4 gives 0.5 +
    // 0.4 * 0.5 = 0.7.
    if (LoadingBar) LoadingBar->fillAmount = PreLoadingBarFill + op->progress * (1.0f - PreLoadingBarFill);
    co_await NextFrame();
  }
  if (LoadingBar) LoadingBar->fillAmount = 1.0f;
}

void Loading_Manager::Update() {
  float dt = Time::deltaTime();
  if (PreLoadingStarted && LoadingBar) {
    float span = LoadingDelay + ExtraWaitingTime;
    // Covers half the bar in span seconds, the same wait Load_Level sets when a tip is shown. A
    // span of zero would divide by zero, so the step is then a full bar.
    float step = span > 0.0f ? dt * 0.5f / span : 1.0f;
    LoadingBar->fillAmount = Mathf::MoveTowards(LoadingBar->fillAmount, PreLoadingBarFill, step);
  }
  float targetAlpha = MakeTipIn ? 1.0f : 0.0f;
  if (MakeTipIn && Pos_Up) TargetY = Pos_Up->anchoredPosition.y;
  else if (Pos_Down) TargetY = Pos_Down->anchoredPosition.y;
  if (TipObj) TipObj->alpha = Mathf::MoveTowards(TipObj->alpha, targetAlpha, TipBGSpeed * dt);
  if (T_Tips) T_Tips->anchoredPosition.y = Mathf::MoveTowards(T_Tips->anchoredPosition.y, TargetY, Speed * dt);
}

void Loading_Manager::OnSceneLoaded(SceneInfo scene) {
  if (scene.buildIndex != 1 && LoadingText) LoadingText->SetActive(false);
  MakeTipIn = false;
  if (!isGameScene) {
    if (Loading_Screen) Loading_Screen->SetActive(false);
    if (Black_Screen) Black_Screen->SetActive(false);
    return;
  }
  if (!IsMatch()) {
    HideBlackScreen();
    return;
  }
  // The flag is set before the opponent's is tested, because either phone may finish first. If the
  // opponent is already in, the match starts here; otherwise OnOpponentLevelLoaded starts it
  // later.
  isMyLevelLoaded = true;
  SendLevelLoadAcknowledgement();
  if (isOpponentLevelLoaded) {
    SetMatchPlaying();
    HideBlackScreen();
  } else if (WaitingMessage) {
    WaitingMessage->SetActive(true);
  }
}

// When the opponent finishes first, only the flag is kept and the scene stays covered until
// OnSceneLoaded sees it.
void Loading_Manager::OnOpponentLevelLoaded() {
  isOpponentLevelLoaded = true;
  if (isMyLevelLoaded) {
    SetMatchPlaying();
    HideBlackScreen();
  }
}

void Loading_Manager::HideBlackScreen() {
  // Both flags are reset so waitingForOpponent turns false and the next match starts from a clean
  // state.
  isMyLevelLoaded = false;
  isOpponentLevelLoaded = false;
  if (WaitingMessage) WaitingMessage->SetActive(false);
  if (Black_Screen) Black_Screen->SetActive(false);
  if (Loading_Screen) Loading_Screen->SetActive(false);
  Check_Cam_Path* path = Engine::Current().FindObjectOfType<Check_Cam_Path>();
  if (PlayerPrefs::GetInt(kGameType, 0) == 1) {
    // Both phones are in: each dresses its ball on the other phone and the countdown starts.
    if (GameObject* cam = GameObject::FindWithTag("MainCamera"))
      if (auto* sg = cam->GetComponent<Start_Game>()) sg->SyncSkinsAmongPlayers();
    if (CountDown* cd = path ? path->GetComponent<CountDown>() : nullptr) cd->StartCountDown();
  }
  if (path) path->Enable_Walkthrough();
}

// Acts only once this phone's scene has loaded. Unlike HideBlackScreen, it uncovers the scene
// without starting the countdown or the walkthrough.
void Loading_Manager::AbandonMatchLoad() {
  if (!isMyLevelLoaded) return;
  isMyLevelLoaded = false;
  isOpponentLevelLoaded = false;
  if (WaitingMessage) WaitingMessage->SetActive(false);
  if (Black_Screen) Black_Screen->SetActive(false);
  if (Loading_Screen) Loading_Screen->SetActive(false);
}

// The stored game type alone is not enough: without PMM there is nothing to send the
// acknowledgement through, so the course opens without waiting.
bool Loading_Manager::IsMatch() const { return PlayerPrefs::GetInt(kGameType, 0) == 1 && PMM != nullptr; }

void Loading_Manager::SetMatchPlaying() {
  if (PMM) PMM->SetPlaying();
}
void Loading_Manager::SendLevelLoadAcknowledgement() {
  if (PMM) PMM->SendLevelLoaded();
}

}  // namespace game
