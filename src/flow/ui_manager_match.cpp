// UI_Manager: how a match ends. The phone where the deciding event happens shows its result and
// tells the other phone the opposite; the result panel pays the winner 100 coins (a video doubles
// it), shows the reason, the winner and the coins picked up, and offers a rematch in place, the
// next match or the main menu. A match is decided once: a second result for the same match (both
// phones finishing, a repeated message) changes nothing until a rematch starts.
// Two balls can drop within the time a message takes between the phones; each phone then hears
// of the other's hole after its own. So a phone that holes out tells the other at once but shows
// its win only after a settling time of a few round trips; a crossing hole heard in that time is
// a tie, and the room's master takes it on both phones.
#include "camera/blocking_prevention.h"
#include "flow/coin_animation.h"
#include "flow/count_down.h"
#include "flow/loading_manager.h"
#include "flow/main_menu_ui.h"
#include "flow/text_animation.h"
#include "flow/ui_manager.h"
#include "flow/ui_manager_util.h"
#include "gameplay/ball_body.h"
#include "gameplay/ball_container.h"
#include "gameplay/ball_fall_control.h"
#include "gameplay/input_control.h"
#include "gameplay/magnet_hole_trigger.h"
#include "gameplay/start_game.h"
#include "multiplayer/photon_multiplayer_manager.h"
#include "multiplayer/rematch_button.h"
#include "platform/net/client/room_client.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "playerdata/achievement_holder.h"
#include "playerdata/player_keys.h"
#include "playerdata/save_game_manager.h"
#include "store/store_script.h"

namespace game {
using namespace qf;
using namespace ui_manager_util;
using MatchStatus = PhotonMultiplayerManager::MultiplayerStatus;

namespace {

constexpr int kWinReward = 100;

Rigidbody* PlayerBody() {
  GameObject* ball = Ball_Container::Ball.get();
  return ball ? ball->GetComponent<Rigidbody>() : nullptr;
}

bool StoredMatch() { return PlayerPrefs::GetInt(kGameType, 0) == 1; }

}  // namespace

void UI_Manager::RegisterWithMatch() {
  if (!PMM) PMM = PhotonMultiplayerManager::Instance();
  if (PMM) PMM->UM = this;
}

void UI_Manager::OpenMatchWin(int reason, bool isMyCall) {
  if (matchDecided_) {
    Debug::Log("match result already shown; win (" + std::to_string(reason) + ") ignored");
    return;
  }
  matchDecided_ = true;
  if (isMyCall && reason == 0 && StoredMatch() && PMM) {
    // This phone's ball dropped: the other phone hears of it now, the win shows once settled.
    ownHolePending_ = true;
    ReleaseControls();
    PMM->Global_I_Won(reason);
    Invoke(&UI_Manager::SettleOwnHole, SettleSeconds());
    return;
  }
  ShowMatchWin(reason, isMyCall);
}

float UI_Manager::SettleSeconds() const {
  // Both phones' messages cross within about two trips through the service; our own round trip
  // stands in for the other phone's. Half a second at least (no wait a player notices as the
  // ball drops), two at most.
  const RoomClient* client = PMM ? PMM->client() : nullptr;
  const float rtt = client ? static_cast<float>(client->LatencyMs()) / 1000.0f : 0.0f;
  return Mathf::Clamp(0.3f + 3.0f * rtt, 0.5f, 2.0f);
}

void UI_Manager::SettleOwnHole() {
  if (!ownHolePending_ || leaving_) return;
  ownHolePending_ = false;
  ShowMatchWin(0, false);
}

void UI_Manager::ShowMatchWin(int reason, bool tell) {
  Show(ChatWindow, false);
  Show(Panel_In_Game_UI, false);
  Show(Panel_Gizmos, false);
  ReleaseControls();
  ScreenType = Screen_Type::Multiplayer;
  struct Reason {
    int text;
    const char* english;
    const char* event;
  };
  static const Reason reasons[] = {{128, "You holed out first!", "Finished_First"},
                                   {129, "Your opponent ran out of shots.", "Opponent_OutOf_Shots"},
                                   {185, "Your opponent quit the match.", "Opponent_Quit_TheGame"},
                                   {204, "Your opponent disconnected.", "Opponent_Disconnected"}};
  std::string text;
  if (reason >= 0 && reason < 4) {
    text = TextOr(reasons[reason].text, reasons[reason].english);
    AnalyticsManager::LogEvent_GA("Multiplayer", "Game_Win", reasons[reason].event);
  }
  // A result that came from the other phone is never sent back.
  if (tell && StoredMatch() && PMM) PMM->Global_I_Won(reason);
  OnLevelComplete_Multiplayer(text);
  SaveGame_Manager::RequestFromScene();
  ResetPowerUpTimers();
}

void UI_Manager::OpenMatchLoss(int reason, bool isMyCall) {
  if (ownHolePending_ && reason == 0 && !isMyCall) {
    // The other ball dropped before that phone heard of ours: a tie, which the master takes.
    if (PMM && PMM->isMaster) {
      Debug::Log("both balls holed out at once; the master's win stands");
      return;
    }
    Debug::Log("both balls holed out at once; the master takes the win");
    ownHolePending_ = false;
    CancelInvoke(&UI_Manager::SettleOwnHole);
    matchDecided_ = false;
  }
  if (matchDecided_) {
    Debug::Log("match result already shown; loss (" + std::to_string(reason) + ") ignored");
    return;
  }
  matchDecided_ = true;
  Show(ChatWindow, false);
  FreezeBody(PlayerBody());
  ReleaseControls();
  Show(Panel_Gizmos, false);
  Show(Panel_In_Game_UI, false);
  ScreenType = Screen_Type::Multiplayer;
  std::string text = reason == 0 ? TextOr(127, "Your opponent holed out first.") : reason == 1 ? TextOr(130, "You ran out of shots.") : "";
  if (isMyCall && StoredMatch() && PMM) PMM->Global_I_Lost(reason);
  OnLevelFail_Multiplayer(text);
  ResetPowerUpTimers();
}

bool UI_Manager::showingMatchWin() const {
  return matchDecided_ && Panel_Result_MP && Panel_Result_MP->activeInHierarchy() && HeaderWin && HeaderWin->activeSelf();
}

void UI_Manager::ShowMatchPanel(bool win, const std::string& reasonText) {
  ++matchResults_;
  Show(PauseMenu_MP, false);
  if (PMM) PMM->Status = MatchStatus::InResult;
  if (Panel_Result_MP) {
    // The panel fades in from nothing.
    if (auto* cg = Panel_Result_MP->GetComponent<CanvasGroup>()) cg->alpha = 0.0f;
    Panel_Result_MP->SetActive(true);
  }
  if (T_WinnerName) T_WinnerName->text = PMM ? PMM->Name_Player : "";
  if (Im_WinnerAvatar && PMM && PMM->S_Player) Im_WinnerAvatar->sprite = PMM->S_Player;
  if (T_Result_Reason) T_Result_Reason->text = reasonText;
  Show(HeaderWin, win);
  Show(HeaderLose, !win);
  Show(DoubleRewardsM, win);
  FreezeBody(PlayerBody());
  if (T_Multi_Collected) T_Multi_Collected->text = std::to_string(BonusCollected);
}

void UI_Manager::OnLevelComplete_Multiplayer(const std::string& reasonText) {
  ShowMatchPanel(true, reasonText);
  if (T_Reward) T_Reward->text = std::to_string(kWinReward);
  if (CA) CA->StartAnimationNow();
  PlayerPrefs::SetInt(kCredits, PlayerPrefs::GetInt(kCredits, 0) + kWinReward);
  PlayerPrefs::Save();
  if (T_TotalCoins) T_TotalCoins->text = std::to_string(PlayerPrefs::GetInt(kCredits, 0));
  if (AchievementManager* am = AchievementHolder::Manager()) {
    am->CounterMultiplayerWin += 1;
    am->SubmitAchievement_MultiplayerWinInARows(am->CounterMultiplayerWin);
    am->SubmitAchievement_MultiplayerAttempts_Incremental();
    am->SubmitAchievement_MultiplayerWin_Incremental();
  }
}

void UI_Manager::OnLevelFail_Multiplayer(const std::string& reasonText) {
  ShowMatchPanel(false, reasonText);
  if (CA && CA->CG) CA->CG->alpha = 0.0f;
  if (T_Reward) T_Reward->text = "0 " + TextOr(115, "Coins");
  if (T_TotalCoins) T_TotalCoins->text = std::to_string(PlayerPrefs::GetInt(kCredits, 0));
  if (AchievementManager* am = AchievementHolder::Manager()) {
    am->CounterMultiplayerWin = 0;
    am->SubmitAchievement_MultiplayerAttempts_Incremental();
  }
}

// ---- coins picked up ----

void UI_Manager::PlayerCollectedCoins(int value) {
  BonusCollected += value;
  if (TA_Coins) TA_Coins->StartAnimationNow("+" + std::to_string(value));
}

void UI_Manager::OnOpponentGotCoins(int value, int slot) {
  if (TA_Text) TA_Text->StartAnimationNow("Opponent collected " + std::to_string(value) + " coins");
  // Only the course's two slots exist; any other number names nothing.
  if (slot < 0 || slot >= 2) return;
  Show(CurrentCollectibles[slot], false);
}

// ---- leaving ----

void UI_Manager::LeaveMatch(bool nextMatch) {
  ButtonClicked = Button_Clicked::MainMenuMultiplayer;
  if (nextMatch) {
    Store_Script::Level_Request = false;
    Main_Menu_UI::NextMatchRequested = true;
  }
  FreezeBody(PlayerBody());
  if (PMM) PMM->LeaveRoomManually();
  Show(Panel_Gizmos, false);
  if (nextMatch) AnalyticsManager::LogEvent_GA("Multiplayer", "Next_Match", "Clicked");
  else AnalyticsManager::LogEvent_GA("Multiplayer", "From_Pause", "Game_Quit");
  Time::SetTimeScale(1.0f);
  OnAdClosed();
}

void UI_Manager::On_Click_NextMatch_Multiplayer() { LeaveMatch(true); }
void UI_Manager::On_Click_Main_Menu_Multiplayer() { LeaveMatch(false); }

void UI_Manager::On_Click_Main_Menu_MP_FromPause() {
  ButtonClicked = Button_Clicked::MainMenuMultiplayer;
  // This player is out: nothing that arrives from the match now changes the result.
  matchDecided_ = true;
  ownHolePending_ = false;
  CancelInvoke(&UI_Manager::SettleOwnHole);
  Show(PauseMenu_MP, false);
  FreezeBody(PlayerBody());
  if (AchievementManager* am = AchievementHolder::Manager()) am->CounterMultiplayerWin = 0;
  Show(Panel_Gizmos, false);
  if (PMM) PMM->I_AmQuittingTheGame();
  Time::SetTimeScale(1.0f);
  OnAdClosed();
}

// ---- rematch ----

void UI_Manager::OnRematchRequested() {
  if (!matchDecided_ || !PMM || leaving_) return;
  if (PMM->isOpponentReadyForRematch) {
    PMM->SendRematchAccepted();
    Invoke(&UI_Manager::OnRematch_Multiplayer, 0.5f);
    return;
  }
  if (PMM->isPlayerReadyForRematch) return;  // already asked
  if (RB && !RB->available()) return;         // the opponent is gone
  if (RB) RB->OnWeAreRequesting();
  PMM->OnRematch_Requesting();
}

void UI_Manager::OnRematch_Multiplayer() {
  // One restart per result, however many acceptances arrive (an acceptance arriving while this
  // phone's own delayed restart is pending takes its place).
  CancelInvoke(&UI_Manager::OnRematch_Multiplayer);
  if (!matchDecided_ || leaving_) return;
  matchDecided_ = false;
  ownHolePending_ = false;
  CancelInvoke(&UI_Manager::SettleOwnHole);
  Show(Panel_Gizmos, false);
  Time::SetTimeScale(1.0f);
  Loading_Manager* lm = Loading_Manager::Instance();
  if (lm && lm->Loading_Screen) lm->Loading_Screen->SetActive(true);
  Show(Panel_Result_MP, false);
  Show(Panel_In_Game_UI, true);
  Show(Panel_Gizmos, true);
  // The chat went with the result; the new match has it again.
  Show(ChatWindow, true);
  ScreenType = Screen_Type::GamePlay;
  Shots_Left = ShotsLeftDefault;
  if (MHT) MHT->gameObject()->SetActive(true);
  if (PMM) {
    PMM->Status = MatchStatus::Playing;
    PMM->isPlayerReadyForRematch = false;
    PMM->isOpponentReadyForRematch = false;
  }
  Show(EndTrigger, true);
  if (BPr) {
    BPr->SetEnabled(true);
    BPr->IsActive = true;
  }
  if (IC) {
    IC->SetEnabled(true);
    IC->IsCompleted = false;
  }
  if (ButtonCoinPackages) {
    ButtonCoinPackages->alpha = 1.0f;
    ButtonCoinPackages->interactable = true;
  }
  if (SG && Ball_Container::Ball) SG->SetPlayerBallPosition(Ball_Container::Ball.get());
  if (RB) RB->ResetButton();
  for (auto& coin : CurrentCollectibles) Show(coin, true);
  Invoke(&UI_Manager::Enable_Match_Now, 1.0f);
}

void UI_Manager::Enable_Match_Now() {
  if (GameObject* ball = Ball_Container::Ball.get()) {
    if (auto* fall = ball->GetComponent<Ball_Fall_Control>()) fall->isStarted = true;
    ReleaseBody(ball->GetComponent<Rigidbody>());
  }
  Loading_Manager* lm = Loading_Manager::Instance();
  if (lm && lm->Loading_Screen) lm->Loading_Screen->SetActive(false);
  if (CD) CD->StartCountDown();
  Show(DoubleRewardsM, false);
}

}  // namespace game
