#include "multiplayer/photon_multiplayer_manager.h"

#include <algorithm>
#include <random>

#include "flow/loading_manager.h"
#include "localization/translation_manager.h"
#include "multiplayer/chat_manager.h"
#include "multiplayer/photon_ping_calculator.h"
#include "platform/net/client/room_client_system.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"
#include "services/analytics_manager.h"

namespace game {
using namespace qf;
using Status_ = PhotonMultiplayerManager::MultiplayerStatus;

namespace {

void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

bool IsText(const Value& v) { return std::holds_alternative<std::string>(v); }
bool IsInt(const Value& v) { return std::holds_alternative<int32_t>(v); }

std::mt19937& Rng() {
  static std::mt19937 rng{std::random_device{}()};
  return rng;
}

}  // namespace

PhotonMultiplayerManager* PhotonMultiplayerManager::Instance() {
  return Engine::Current().FindObjectOfType<PhotonMultiplayerManager>(true);
}

void PhotonMultiplayerManager::Awake() {
  DontDestroyOnLoad(gameObject());
  client_ = Client;
  if (!client_) {
    if (auto* system = Engine::Current().GetSystem<RoomClientSystem>()) client_ = &system->client();
  }
  if (!client_) {
    Debug::LogWarning("matchmaking: no room client is installed");
    return;
  }
  client_->AddListener(this);
  listening_ = true;
  if (auto* lm = Loading_Manager::Instance()) lm->PMM = this;
  if (!PPC) PPC = PhotonPingCalculator::Instance();
  if (PPC) {
    PPC->PMM = this;
    if (!CheckInternet) {
      CheckInternet = [ppc = PPC](std::function<void(bool)> done) {
        if (ppc) ppc->RunCheck(std::move(done));
        else done(true);
      };
    }
  }
}

void PhotonMultiplayerManager::OnDestroy() {
  if (listening_ && client_) client_->RemoveListener(this);
  listening_ = false;
  if (auto* lm = Loading_Manager::Instance(); lm && lm->PMM == this) lm->PMM = nullptr;
}

void PhotonMultiplayerManager::Start() {
  MultiplayerMinLevels = MinMultiplayerLevels;
  MultiplayerMaxLevels = MaxMultiplayerLevels;
  Show(ButtonQuit, false);
  if (T_PlayerName) T_PlayerName->text = Name_Player;
  URL_Player.clear();
  Show(LoadingOverlay, false);
  Show(PopupPlayerDis, false);
  Show(ImMatchMaking, false);
  Show(ScreenMatchMaking, false);
  if (!client_) return;
  if (PPC) {
    Status = PPC->IsConnected() ? Status_::ReadyInLobby : Status_::NotConnected;
    return;
  }
  Status = client_->IsConnected() ? Status_::ReadyInLobby : Status_::NotConnected;
  if (client_->phase() == RoomClient::Phase::Disconnected) ConnectToService();
}

void PhotonMultiplayerManager::ConnectToService() {
  if (client_) client_->ConnectToRegion(Region, kAppVersion);
}

std::string PhotonMultiplayerManager::TextAt(int index) const {
  auto* tm = Engine::Current().FindObjectOfType<Translation_Manager>(true);
  if (!tm || index < 0 || index >= static_cast<int>(tm->TranslatedText.size())) return {};
  return tm->TranslatedText[index];
}

void PhotonMultiplayerManager::SetStatusText(int index) {
  if (T_Status) T_Status->text = index < 0 ? std::string() : TextAt(index);
}

void PhotonMultiplayerManager::LoadScene(int level, float delay, bool black, bool tip) {
  if (level == kMatchSceneLevel) ++matchLoads_;
  if (auto* lm = Loading_Manager::Instance()) lm->Load_Level(level, delay, black, tip);
}

// ---- matchmaking ----

void PhotonMultiplayerManager::Function_JoinOrCreateRoomAdvance(bool isRematch) {
  if (isRematch) Show(Loading_2, true);
  ResetOpponentSlot();
  SetStatusText(85);
  Show(LoadingOverlay, true);
  RunConnectivityCheck();
}

void PhotonMultiplayerManager::RunConnectivityCheck() {
  if (!CheckInternet) {
    OnConnectivityResult(true);
    return;
  }
  // The check may answer later; the manager lives for the whole run, so `this` stays valid.
  CheckInternet([this](bool ok) { OnConnectivityResult(ok); });
}

void PhotonMultiplayerManager::OnConnectivityResult(bool ok) {
  if (!ok) {
    Invoke(&PhotonMultiplayerManager::ConnectivityFailed, 0.5f);
    return;
  }
  Show(Loading_2, false);
  ContinueMatchMaking();
}

void PhotonMultiplayerManager::ConnectivityFailed() {
  Show(Loading_2, false);
  Show(ScreenMatchMaking, false);
  Show(LoadingOverlay, false);
  Show(PopupConnection, true);
}

void PhotonMultiplayerManager::ContinueMatchMaking() {
  Show(LoadingOverlay, false);
  Show(ButtonBack, false);
  Show(ScreenMatchMaking, true);
  if (client_ && client_->IsConnected() && !client_->InRoom()) Status = Status_::ReadyInLobby;
  if (Status == Status_::NotConnected || Status == Status_::ReadyInLobby || Status == Status_::WaitingForOpponent) {
    Status = Status_::ConnectingToRoom;
    SetStatusText(86);
    // With no connection yet the request waits inside the client until the connection is ready
    // (or fails through the random-join-failed path when there is no connection at all).
    if (AllowMatchMaking && client_) {
      if (!PPC && client_->phase() == RoomClient::Phase::Disconnected) ConnectToService();
      client_->JoinRandomRoom();
    }
  } else {
    Show(ButtonBack, true);
    Status = Status_::WaitingForPing;
    SetStatusText(87);
  }
}

void PhotonMultiplayerManager::CreateOwnRoom() {
  RoomOptions options;  // unnamed: the service gives a unique name
  options.maxPlayers = 2;
  options.visible = true;
  options.open = true;
  client_->CreateRoom(options);
}

void PhotonMultiplayerManager::OnJoinRandomFailed(int, const std::string&) {
  Status = Status_::ConnectingToRoom;
  SetStatusText(95);
  if (!client_) return;
  if (client_->IsConnected()) {
    CreateOwnRoom();
  } else {
    // No connection at all: creating a room would fail the same way; go back through the check,
    // which ends waiting for the connection report.
    OnCreateRoomFailed(0, "not connected");
  }
}

void PhotonMultiplayerManager::OnCreateRoomFailed(int, const std::string& message) {
  Debug::LogWarning("matchmaking: room creation failed (" + message + ")");
  RunConnectivityCheck();
  SetStatusText(87);
}

void PhotonMultiplayerManager::OnCreatedRoom() {
  SetStatusText(98);
  isMaster = true;
}

void PhotonMultiplayerManager::OnJoinedRoom() {
  if (Status == Status_::Playing) {
    // Back in the room after a connection loss.
    if (client_->PlayerCount() == 2) {
      Debug::Log("Reconnected to Room");
      ownBall_ = client_->Instantiate(kBallTemplate, {}, {});
      client_->Call(kViewId, "OnStatusRequestedByOpponent", {});
    } else {
      LeaveRoomManually();
      if (T_Title) T_Title->text = TextAt(101);
      if (T_Rematch) T_Rematch->text = TextAt(102);
      Show(ButtonOK, true);
    }
    return;
  }
  if (Status != Status_::ConnectingToRoom) return;
  CurrentRoomName = client_->RoomName();
  CurrentPlayerID = client_->UserId();
  if (client_->PlayerCount() >= 2) {
    SetStatusText(99);
    client_->SetRoomVisible(false);
    Show(ButtonBack, false);
    isMaster = false;
    SendMyDetails();
    Status = Status_::Loading;
    Invoke(&PhotonMultiplayerManager::StartMatch, 4.0f);
    StopSearchAnimation();
  } else {
    StartSearchAnimation();
    SetStatusText(100);
    Show(ButtonBack, true);
    isMaster = true;
    Status = Status_::WaitingForOpponent;
  }
}

void PhotonMultiplayerManager::OnPlayerEnteredRoom(const RoomPlayer&) {
  Debug::Log("Player connected");
  if (Status == Status_::WaitingForOpponent) {
    StopSearchAnimation();
    SetStatusText(103);
    Status = Status_::Loading;
    client_->SetRoomVisible(false);
    Show(ButtonBack, false);
    SendMyDetails();
    Invoke(&PhotonMultiplayerManager::StartMatch, 4.0f);
  } else if (Status == Status_::Playing) {
    IsOpponentConnected = true;
  }
}

void PhotonMultiplayerManager::StartMatch() {
  if (Status != Status_::Loading) return;
  Show(ScreenMatchMaking, false);
  PlayerPrefs::SetInt(kFirstControls, 1);
  ownBall_ = client_->Instantiate(kBallTemplate, {}, {});
  LoadScene(kMatchSceneLevel, 0.5f, true, true);
  IsOpponentConnected = true;
}

void PhotonMultiplayerManager::SetPlaying() { Status = Status_::Playing; }

void PhotonMultiplayerManager::SendLevelLoaded() {
  if (client_) client_->Call(kViewId, "OnOpponentsLevelLoaded", {Value(true)});
}

void PhotonMultiplayerManager::SendChatMessage(int indx) {
  if (client_ && client_->InRoom()) client_->Call(kViewId, "OnOpponentMessageReceived", {Value(int32_t(indx))});
}

// ---- details and the course ----

void PhotonMultiplayerManager::SendMyDetails() {
  client_->Call(kViewId, "OnOpponentDetailReceived", {Value(Name_Player), Value(URL_Player), Value(int32_t(MaxMultiplayerLevels))});
}

void PhotonMultiplayerManager::OnRemoteCall(int, int viewId, const std::string& method, const Args& args) {
  if (viewId != kViewId) return;
  // Arguments are checked before use: a call with the wrong shape is ignored.
  if (method == "OnOpponentDetailReceived") {
    if (args.size() != 3 || !IsText(args[0]) || !IsText(args[1]) || !IsInt(args[2])) return;
    OnOpponentDetailReceived(std::get<std::string>(args[0]), std::get<std::string>(args[1]), std::get<int32_t>(args[2]));
  } else if (method == "OnOpponentsLevelLoaded") {
    if (auto* lm = Loading_Manager::Instance()) lm->OnOpponentLevelLoaded();
  } else if (method == "OnOpponentMessageReceived") {
    if (args.size() != 1 || !IsInt(args[0])) return;
    if (CM) CM->ShowOpponentMessage(std::get<int32_t>(args[0]));
  } else if (method == "SyncLevelIndex") {
    if (args.size() != 1 || !IsInt(args[0]) || isMaster) return;
    LevelIndex = std::get<int32_t>(args[0]);
    Debug::Log("Opponent Master said level : " + std::to_string(LevelIndex));
    PlayerPrefs::SetInt(kSelectedLevel, LevelIndex);
    PlayerPrefs::Save();
  }
}

void PhotonMultiplayerManager::OnOpponentDetailReceived(const std::string& name, const std::string& url, int maxLevels) {
  OpponentsMaxLevels = maxLevels;
  Name_Opponent = name;
  URL_Opponent = url;
  if (T_OpponentName) T_OpponentName->text = name;
  Debug::Log("Opponent : " + name);
  if (isMaster) ChooseCourse();
}

void PhotonMultiplayerManager::ChooseCourse() {
  int upper = MaxMultiplayerLevels + 1;
  if (OpponentsMaxLevels < MaxMultiplayerLevels) {
    Debug::Log("Compromising matchmaking : " + std::to_string(OpponentsMaxLevels));
    AnalyticsManager::LogEvent_GA("Multiplayer", "MatchMaking_Compromised", "Opponent_Has_" + std::to_string(OpponentsMaxLevels) + "_Levels");
    upper = OpponentsMaxLevels + 1;
  }
  int level = MinMultiplayerLevels;
  if (upper > MinMultiplayerLevels) level = std::uniform_int_distribution<int>(MinMultiplayerLevels, upper - 1)(Rng());
  level = std::max(std::min(level, MaxMultiplayerLevels), MinMultiplayerLevels);
  LevelIndex = level;
  PlayerPrefs::SetInt(kSelectedLevel, LevelIndex);
  PlayerPrefs::Save();
  client_->Call(kViewId, "SyncLevelIndex", {Value(int32_t(LevelIndex))});
  Invoke(&PhotonMultiplayerManager::SendLevelIndexAgain, 0.2f);
}

void PhotonMultiplayerManager::SendLevelIndexAgain() {
  if (client_ && client_->InRoom()) client_->Call(kViewId, "SyncLevelIndex", {Value(int32_t(LevelIndex))});
}

// ---- searching animation ----

void PhotonMultiplayerManager::StartSearchAnimation() {
  Show(ImMatchMaking, true);
  isFindingOpponent = true;
  CancelInvoke(&PhotonMultiplayerManager::SearchAnimationStep);
  Invoke(&PhotonMultiplayerManager::SearchAnimationStep, SequenceDelay);
}

void PhotonMultiplayerManager::StopSearchAnimation() {
  isFindingOpponent = false;
  CancelInvoke(&PhotonMultiplayerManager::SearchAnimationStep);
  Show(ImMatchMaking, false);
}

void PhotonMultiplayerManager::SearchAnimationStep() {
  if (!isFindingOpponent) return;
  CurrentRandomPic = (CurrentRandomPic + 1) % std::max(1, SearchPictureCount);
  Invoke(&PhotonMultiplayerManager::SearchAnimationStep, SequenceDelay);
}

void PhotonMultiplayerManager::ResetOpponentSlot() {
  Name_Opponent = N_Default;
  if (T_OpponentName) T_OpponentName->text = N_Default;
}

// ---- leaving ----

void PhotonMultiplayerManager::OnClickBack() {
  StopSearchAnimation();
  SetStatusText(-1);
  if (Status == Status_::WaitingForOpponent) {
    isBackButton = true;
    Show(LoadingBack, true);
    LeaveRoomManually();
  } else {
    Status = Status_::ReadyInLobby;
    Show(ScreenMatchMaking, false);
    Show(LoadingBack, false);
  }
  AnalyticsManager::LogEvent_GA("Multiplayer", "Back_Button", "Clicked");
}

void PhotonMultiplayerManager::LeaveRoomManually() {
  isMaster = false;
  CurrentRoomName.clear();
  CurrentPlayerID.clear();
  if (client_ && client_->InRoom()) {
    client_->SetRoomOpen(false);
    client_->LeaveRoom(false);
  }
}

void PhotonMultiplayerManager::OnLeftRoom() {
  if (client_ && client_->IsConnected()) Status = Status_::ReadyInLobby;
}

void PhotonMultiplayerManager::OnConnectedToMaster() {
  Debug::Log("Master connected");
  if (isBackButton) {
    isBackButton = false;
    Status = Status_::ReadyInLobby;
    Show(ScreenMatchMaking, false);
    Show(LoadingBack, false);
    return;
  }
  // The first connection (or the one after a loss) while nothing else is under way.
  bool resume = Status == Status_::WaitingForPing;
  if (Status == Status_::NotConnected || resume) Status = Status_::ReadyInLobby;
  if (resume) Function_JoinOrCreateRoomAdvance(false);
}

void PhotonMultiplayerManager::WhenPlayerDisconnectedWhileLoading() {
  CancelInvoke(&PhotonMultiplayerManager::StartMatch);
  Status = Status_::WaitingForOpponent;
  Show(PopupPlayerDis, true);
  ResetOpponentSlot();
  LeaveRoomManually();
}

void PhotonMultiplayerManager::PlayerDisconnectPopupOK() {
  SetStatusText(105);
  Show(PopupPlayerDis, false);
  LeaveRoomManually();
  if (SceneManager::GetActiveScene().buildIndex == kMatchSceneLevel + 1) LoadScene(kMainMenuLevel, 0.1f, false, false);
}

void PhotonMultiplayerManager::OnClickOK() {
  Show(OverlayRematch, false);
  Show(ButtonOK, false);
}

void PhotonMultiplayerManager::QuitFromNoInternet() {
  Show(ButtonQuit, false);
  LeaveRoomManually();
  if (SceneManager::GetActiveScene().buildIndex == kMatchSceneLevel + 1) LoadScene(kMainMenuLevel, 0.1f, false, false);
}

void PhotonMultiplayerManager::OnPlayerLeftRoom(const RoomPlayer&) {
  Debug::Log("Player Disconnected");
  if (Status == Status_::Playing) {
    IsOpponentConnected = false;
    TDisCon = DisconnectTime;
  } else if (Status == Status_::Loading) {
    WhenPlayerDisconnectedWhileLoading();
  }
}

void PhotonMultiplayerManager::Update() {
  if (Status != Status_::Playing || IsOpponentConnected) return;
  TDisCon -= Time::deltaTime();
  if (TDisCon > 0) return;
  TDisCon = 0;
  IsOpponentConnected = true;
  LeaveRoomManually();
  // The win by disconnection (reason 3) is declared by the match result layer, not built yet.
  Debug::Log("opponent did not come back: the match is won by disconnection");
}

// ---- the local connection ----

void PhotonMultiplayerManager::OnDisconnected(DisconnectCause cause) {
  Debug::Log("Disconnected");
  Debug::Log(std::string("room service: ") + DisconnectCauseText(cause));
  if (Status == Status_::WaitingForOpponent) {
    Show(PopupConnection, true);
    SetStatusText(90);
    StopSearchAnimation();
  } else if (Status == Status_::Playing) {
    Show(OverlayRematch, true);
    if (T_Title) T_Title->text = TextAt(88);
    if (T_Rematch) T_Rematch->text = TextAt(89);
    Show(ButtonOK, false);
  }
  if (Status == Status_::ConnectingToRoom || Status == Status_::Loading || Status == Status_::ReadyInLobby) {
    // Nothing to come back to: matchmaking starts over once the connection is back.
    Status = Status_::NotConnected;
  }
}

void PhotonMultiplayerManager::OnReConnected() {
  Show(PopupConnection, false);
  bool screen = ScreenMatchMaking && ScreenMatchMaking->activeSelf();
  if ((Status == Status_::ReadyInLobby || Status == Status_::NotConnected || Status == Status_::WaitingForOpponent) && screen) {
    ContinueMatchMaking();
  } else if (Status == Status_::Playing) {
    Show(OverlayRematch, true);
    if (T_Title) T_Title->text = TextAt(96);
    if (T_Rematch) T_Rematch->text = TextAt(97);
    Show(ButtonQuit, false);
    if (client_) client_->JoinRoom(CurrentRoomName);
  }
}

void PhotonMultiplayerManager::OnJoinRoomFailed(int, const std::string&) {
  isMaster = false;
  CurrentRoomName.clear();
  CurrentPlayerID.clear();
  Show(OverlayRematch, false);
  Show(PopupPlayerDis, true);
}

}  // namespace game
