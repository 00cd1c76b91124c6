/*
 * Runs a two-player match from the search to the rematch as a state machine on Status, moved on by
 * buttons, room client callbacks and timed Invokes. A search passes the connectivity check, tries
 * a random room and otherwise creates one; once two players are in, they exchange details, the
 * master picks the course and the match scene loads four seconds later. During play, remote calls
 * carry results, coins, chat and rematch requests between the phones. OnDisconnected and
 * OnReConnected deal with the own connection, OnPlayerLeftRoom and Update with an absent opponent.
 * Awake has to find the client before the other methods can reach the room.
 */
#include "multiplayer/photon_multiplayer_manager.h"

#include <algorithm>
#include <random>

#include "flow/loading_manager.h"
#include "flow/ui_manager.h"
#include "gameplay/start_game.h"
#include "platform/ui/canvas_group.h"
#include "multiplayer/rematch_button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "playerdata/gpgs_manager.h"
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

// A link that is not set is skipped, so callers can show or hide optional objects without testing
// them first.
void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

bool IsText(const Value& v) { return std::holds_alternative<std::string>(v); }
bool IsInt(const Value& v) { return std::holds_alternative<int32_t>(v); }

// One generator, seeded at its first use, serves the picture, delay and course draws.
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
  // Without a client the rest of the setup is skipped too: no pictures are made, no scene
  // subscription is taken and the Loading_Manager is not linked.
  if (!client_) {
    Debug::LogWarning("matchmaking: no room client is installed");
    return;
  }
  client_->AddListener(this);
  listening_ = true;
  balls_.SetClient(client_);
  if (auto* lm = Loading_Manager::Instance()) lm->PMM = this;
  pictures_ = MakeProfilePictures();
  unknown_ = MakeUnknownPicture();
  if (ProfilePics.empty())
    for (const ProfilePicture& p : pictures_) ProfilePics.push_back(p.sprite);
  if (!S_Default) S_Default = unknown_.sprite;
  if (S_List.empty()) S_List = ProfilePics;
  // The subscription may call back after this object is gone, so the callback holds a Ref and
  // tests it.
  Ref<PhotonMultiplayerManager> self(this);
  sceneSubscription_ = SceneManager::AddSceneLoaded([self](SceneInfo, LoadSceneMode) {
    if (self) self->balls_.SceneLoaded();
  });
  if (!PPC) PPC = PhotonPingCalculator::Instance();
  if (PPC) {
    PPC->PMM = this;
    if (!CheckInternet) {
      // When the ping component has gone by the time of the call, the check passes at once; done
      // has to be called either way, or the search would stop behind its overlay.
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
  if (sceneSubscription_ >= 0) SceneManager::RemoveSceneLoaded(sceneSubscription_);
  sceneSubscription_ = -1;
  // The link is cleared only while it still points here, so another manager that has taken it over
  // keeps it.
  if (auto* lm = Loading_Manager::Instance(); lm && lm->PMM == this) lm->PMM = nullptr;
}

void PhotonMultiplayerManager::Start() {
  MultiplayerMinLevels = MinMultiplayerLevels;
  MultiplayerMaxLevels = MaxMultiplayerLevels;
  Show(ButtonQuit, false);
  // The sign-in component's name: the guest name until a sign-in completes.
  if (Name_Player.empty())
    if (auto* gm = Engine::Current().FindObjectOfType<GPGS_Manager>(true)) Name_Player = gm->PlayerName;
  if (Name_Player.empty()) Name_Player = "Player";
  if (T_PlayerName) T_PlayerName->text = Name_Player;
  URL_Player.clear();
  // A player who has played a match has a picture; a new one is drawn at the first search.
  if (PlayerPrefs::HasKey(kPlayerProfilePicIndex)) ChoosePlayerPicture();
  ShowPicture(Im_Player, S_Player);
  ShowPicture(Im_Opponent, S_Default);
  Show(LoadingOverlay, false);
  Show(PopupPlayerDis, false);
  Show(ImMatchMaking, false);
  Show(ScreenMatchMaking, false);
  if (!client_) return;
  // With a ping component present, connecting is left to it; this manager opens the connection
  // itself only when there is none.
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

// Gives an empty string when there is no translation component or the index is outside its list,
// so callers can assign the result directly.
std::string PhotonMultiplayerManager::TextAt(int index) const {
  auto* tm = Engine::Current().FindObjectOfType<Translation_Manager>(true);
  if (!tm || index < 0 || index >= static_cast<int>(tm->TranslatedText.size())) return {};
  return tm->TranslatedText[index];
}

void PhotonMultiplayerManager::ChoosePlayerPicture() {
  if (ProfilePics.empty()) return;
  // The draw is made once and saved, so later starts show the same picture.
  if (!PlayerPrefs::HasKey(kPlayerProfilePicIndex)) {
    PlayerPrefs::SetInt(kPlayerProfilePicIndex, std::uniform_int_distribution<int>(0, static_cast<int>(ProfilePics.size()) - 1)(Rng()));
    PlayerPrefs::Save();
  }
  // Kept inside the list whatever the store holds.
  int index = Mathf::Clamp(PlayerPrefs::GetInt(kPlayerProfilePicIndex, 0), 0, static_cast<int>(ProfilePics.size()) - 1);
  S_Player = ProfilePics[index];
  ShowPicture(Im_Player, S_Player);
}

// A null sprite leaves the image as it is, which is why Start can call this before the player has
// a picture.
void PhotonMultiplayerManager::ShowPicture(const Ref<Image>& image, const SpritePtr& sprite) {
  if (image && sprite) image->sprite = sprite;
}

std::shared_ptr<Texture> PhotonMultiplayerManager::OpponentTexture() const {
  // ResetOpponentSlot sets the index to -1, so until a picture is drawn for the opponent this
  // gives the unknown one.
  if (opponentPic_ < 0 || opponentPic_ >= static_cast<int>(pictures_.size())) return unknown_.texture;
  return pictures_[opponentPic_].texture;
}

// A negative index clears the line; OnClickBack uses -1 for that.
void PhotonMultiplayerManager::SetStatusText(int index) {
  if (T_Status) T_Status->text = index < 0 ? std::string() : TextAt(index);
}

void PhotonMultiplayerManager::LoadScene(int level, float delay, bool black, bool tip) {
  if (level == kMatchSceneLevel) ++matchLoads_;
  if (auto* lm = Loading_Manager::Instance()) lm->Load_Level(level, delay, black, tip);
}

// ---- matchmaking ----

void PhotonMultiplayerManager::Function_JoinOrCreateRoomAdvance(bool isRematch) {
  if (!S_Player) ChoosePlayerPicture();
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
    // LoadingOverlay stays up for this half second, then ConnectivityFailed swaps it for the
    // connection popup.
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
  // A live connection outside any room overrides what the last match left in Status. Coming from
  // InResult, for example, the test below then passes and a search starts.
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
    // In the remaining states no request is sent. WaitingForPing makes OnConnectedToMaster start
    // the search again as soon as a connection is reported.
    Show(ButtonBack, true);
    Status = Status_::WaitingForPing;
    SetStatusText(87);
  }
}

// Uses client_ untested, so the caller must have checked it. The outcome arrives in OnCreatedRoom
// or OnCreateRoomFailed.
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
  // Leads back into ContinueMatchMaking. With a connection, Status is reset there and a new search
  // starts; without one, Status is still ConnectingToRoom and the flow ends in WaitingForPing.
  RunConnectivityCheck();
  // Set after the check has been started, because a check that answers at once has already written
  // its own status text.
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
      // The rejoined player gets a new networked object for its existing ball. The match may have
      // ended meanwhile, so the opponent is then asked for its state; the reply goes to
      // OnStatusAnswer.
      ownBall_ = balls_.CreateOwnBall();
      client_->Call(kViewId, "OnStatusRequestedByOpponent", {});
    } else {
      // Nobody is left in the room to play against, so it is left again and the overlay offers its
      // OK button.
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
  // The first player in a room counts 1 and waits as master; the second counts 2 and becomes the
  // guest. That leaves one side to choose the course.
  if (client_->PlayerCount() >= 2) {
    SetStatusText(99);
    client_->SetRoomVisible(false);
    Show(ButtonBack, false);
    isMaster = false;
    SendMyDetails();
    Status = Status_::Loading;
    // The waiting phone starts the same delay in OnPlayerEnteredRoom. The details and the course
    // index travel during these four seconds, before the match scene loads.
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
    // Ends the countdown in Update, which runs only while this flag is false.
    IsOpponentConnected = true;
    if (UI_Manager* um = MatchScreen()) {
      if (um->CG_ProfileOpponent) um->CG_ProfileOpponent->alpha = 1.0f;
      Show(um->CrossSign, false);
    }
  }
}

void PhotonMultiplayerManager::StartMatch() {
  // A lost connection sets Status to NotConnected but leaves the timer running, so a start that is
  // no longer wanted ends here.
  if (Status != Status_::Loading) return;
  Show(ScreenMatchMaking, false);
  PlayerPrefs::SetInt(kFirstControls, 1);
  // Made before the load starts: outside the match scene CreateOwnBall freezes the ball and marks
  // it to survive the scene change.
  ownBall_ = balls_.CreateOwnBall();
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

// Turns a call from the other phone into a local action by its method name; an unknown name does
// nothing. The names are written from the sender's side, so TellToOpponent_He_Lost opens the
// failed panel on this phone.
void PhotonMultiplayerManager::OnRemoteCall(int, int viewId, const std::string& method, const Args& args) {
  // Arguments are checked before use: a call with the wrong shape, or naming a view this phone
  // does not have, is ignored.
  auto oneInt = [&](int32_t* out) {
    if (args.size() != 1 || !IsInt(args[0])) return false;
    *out = std::get<int32_t>(args[0]);
    return true;
  };
  int32_t n = 0;
  if (viewId == kStartGameViewId) {
    if (method != "ApplySkinToOpponentBall" || !oneInt(&n)) return;
    if (auto* sg = Engine::Current().FindObjectOfType<Start_Game>()) sg->ApplySkinToOpponentBall(n);
    return;
  }
  if (viewId != kViewId) return;
  if (method == "OnOpponentDetailReceived") {
    if (args.size() != 3 || !IsText(args[0]) || !IsText(args[1]) || !IsInt(args[2])) return;
    OnOpponentDetailReceived(std::get<std::string>(args[0]), std::get<std::string>(args[1]), std::get<int32_t>(args[2]));
  } else if (method == "OnOpponentsLevelLoaded") {
    if (auto* lm = Loading_Manager::Instance()) lm->OnOpponentLevelLoaded();
  } else if (method == "OnOpponentMessageReceived") {
    if (args.size() != 1 || !IsInt(args[0])) return;
    if (CM) CM->ShowOpponentMessage(std::get<int32_t>(args[0]));
  } else if (method == "SyncLevelIndex") {
    // The master's own choice stands, so only a guest takes the index. It normally arrives twice,
    // and the second call just writes the same value again.
    if (!oneInt(&n) || isMaster) return;
    LevelIndex = n;
    Debug::Log("Opponent Master said level : " + std::to_string(LevelIndex));
    PlayerPrefs::SetInt(kSelectedLevel, LevelIndex);
    PlayerPrefs::Save();
  } else if (method == "TellToOpponent_He_Lost") {
    if (!oneInt(&n)) return;
    if (UI_Manager* um = UM.get()) um->Open_Panel_Level_Failed(n, false);
  } else if (method == "TellToOpponent_He_Won") {
    if (!oneInt(&n)) return;
    if (UI_Manager* um = UM.get()) um->Open_Panel_Level_Completed(n, false);
  } else if (method == "OnOpponentQuitTheGame") {
    // The first argument tells the panel why the match was won: 2 for an opponent who quit, 3 for
    // one who stayed away (see Update), 1 for a win learned from a status answer.
    if (UI_Manager* um = UM.get()) um->Open_Panel_Level_Completed(2, false);
  } else if (method == "OpponentGotCoins") {
    if (args.size() != 2 || !IsInt(args[0]) || !IsInt(args[1])) return;
    if (UI_Manager* um = UM.get()) um->OnOpponentGotCoins(std::get<int32_t>(args[0]), std::get<int32_t>(args[1]));
  } else if (method == "OnStatusRequestedByOpponent") {
    UI_Manager* um = UM.get();
    // A win still settling counts as shown: the asking phone has lost.
    bool settling = um && um->ownHolePending();
    bool win = settling || (um && um->HeaderWin && um->HeaderWin->activeSelf());
    client_->Call(kViewId, "OnOpponentStatusReceived", {Value(StatusAnswer(settling ? Status_::InResult : Status, um != nullptr, win))});
  } else if (method == "OnOpponentStatusReceived") {
    if (args.size() != 1 || !IsText(args[0])) return;
    OnStatusAnswer(std::get<std::string>(args[0]));
  } else if (method == "OnRematchRequestedByOpponent") {
    UI_Manager* um = MatchScreen();
    if (um && um->RB) um->RB->OnOpponentRequested();
    // Set even when no match screen is found, so the request is remembered.
    isOpponentReadyForRematch = true;
    // Both asked before either request arrived: each takes the other's as the answer.
    if (isPlayerReadyForRematch && um) um->OnRematchRequested();
  } else if (method == "OnRematchAcceptedByOpponent") {
    UI_Manager* um = MatchScreen();
    if (!um) return;
    // Both flags go back to false before the new match, so the next rematch needs fresh requests.
    isPlayerReadyForRematch = false;
    isOpponentReadyForRematch = false;
    um->OnRematch_Multiplayer();
  }
}

// The answer is worded for the phone that asked. If this phone is in InResult with its win header
// shown, the reply is "lose"; without the header it is "win". An empty reply means there is no
// match to return to, and the asking phone leaves the room.
std::string PhotonMultiplayerManager::StatusAnswer(MultiplayerStatus status, bool screenExists, bool winHeaderShown) {
  if (status == Status_::Playing) return "playing";
  if (status == Status_::InResult && screenExists) return winHeaderShown ? "lose" : "win";
  return "";
}

void PhotonMultiplayerManager::OnStatusAnswer(const std::string& answer) {
  UI_Manager* um = UM.get();
  std::string value;
  if (answer == "win" || answer == "lose" || answer == "playing") {
    Show(OverlayRematch, false);
    if (answer == "win" && um) um->Open_Panel_Level_Completed(1, false);
    if (answer == "lose" && um) um->Open_Panel_Level_Failed(0, false);
    value = answer == "win" ? "Opponent_Won" : answer == "lose" ? "Player_Won" : "Game_Resume";
  } else {
    if (T_Title) T_Title->text = TextAt(101);
    // Appended, not assigned: the text the reconnect overlay already shows stays in front.
    if (T_Rematch) T_Rematch->text += TextAt(114);
    Show(ButtonOK, true);
    LeaveRoomManually();
    value = "Opponent_Left_TheRoom";
  }
  AnalyticsManager::LogEvent_GA("Multiplayer", "Reconnected_To_Game", value);
}

UI_Manager* PhotonMultiplayerManager::MatchScreen() {
  // Searches only when no live screen is held, so the screen of a newly loaded match scene is
  // found at the first call after the old one is gone.
  if (!UM) UM = Engine::Current().FindObjectOfType<UI_Manager>();
  return UM.get();
}

// ---- match messages ----

void PhotonMultiplayerManager::Global_I_Won(int reason) {
  if (client_) client_->Call(kViewId, "TellToOpponent_He_Lost", {Value(int32_t(reason))});
}

void PhotonMultiplayerManager::Global_I_Lost(int reason) {
  if (client_) client_->Call(kViewId, "TellToOpponent_He_Won", {Value(int32_t(reason))});
}

void PhotonMultiplayerManager::I_AmQuittingTheGame() {
  if (client_) client_->Call(kViewId, "OnOpponentQuitTheGame", {});
  // The room is left 0.2 seconds later, which gives the quit call time to go out first.
  Invoke(&PhotonMultiplayerManager::LeaveRoomLater, 0.2f);
}

void PhotonMultiplayerManager::LeaveRoomLater() { LeaveRoomManually(); }

void PhotonMultiplayerManager::PlayerGotCoins(int Val, int ID) {
  if (client_) client_->Call(kViewId, "OpponentGotCoins", {Value(int32_t(Val)), Value(int32_t(ID))});
}

void PhotonMultiplayerManager::OnRematch_Requesting() {
  // Set before the request is sent, so a request coming from the other side is recognised in
  // OnRemoteCall as both having asked.
  isPlayerReadyForRematch = true;
  if (client_) client_->Call(kViewId, "OnRematchRequestedByOpponent", {});
  AnalyticsManager::LogEvent_GA("Multiplayer", "Rematch", "Requesting");
}

void PhotonMultiplayerManager::SendRematchAccepted() {
  isPlayerReadyForRematch = false;
  isOpponentReadyForRematch = false;
  if (client_) client_->Call(kViewId, "OnRematchAcceptedByOpponent", {});
}

void PhotonMultiplayerManager::SyncSkin(int skinIndex) {
  if (client_) client_->Call(kStartGameViewId, "ApplySkinToOpponentBall", {Value(int32_t(skinIndex))});
}

void PhotonMultiplayerManager::OnObjectCreated(const RoomObject& object) { balls_.ObjectCreated(object); }
void PhotonMultiplayerManager::OnObjectRemoved(int32_t objectId) { balls_.ObjectRemoved(objectId); }
void PhotonMultiplayerManager::OnState(int32_t objectId, const Args& values) { balls_.State(objectId, values); }

void PhotonMultiplayerManager::OnOpponentDetailReceived(const std::string& name, const std::string& url, int maxLevels) {
  // Has to be stored before ChooseCourse runs below, which limits the draw by it.
  OpponentsMaxLevels = maxLevels;
  Name_Opponent = name;
  URL_Opponent = url;
  // The name is the opponent's own text: shown (and logged) plain, cut to a name's length.
  std::string shown = ChatManager::Shown(name, ChatManager::kMaxNameChars);
  if (T_OpponentName) {
    T_OpponentName->supportRichText = false;
    T_OpponentName->text = shown;
  }
  Debug::Log("Opponent : " + shown);
  // The opponent's own choice of picture is not sent: it gets one of ours a moment later.
  CancelInvoke(&PhotonMultiplayerManager::ShowOpponentPicture);
  Invoke(&PhotonMultiplayerManager::ShowOpponentPicture, std::uniform_real_distribution<float>(0.3f, 1.0f)(Rng()));
  if (isMaster) ChooseCourse();
}

void PhotonMultiplayerManager::ShowOpponentPicture() {
  if (ProfilePics.empty()) return;
  // The index is kept along with the sprite because OpponentTexture uses it to find the matching
  // texture.
  opponentPic_ = std::uniform_int_distribution<int>(0, static_cast<int>(ProfilePics.size()) - 1)(Rng());
  S_Opponent = ProfilePics[opponentPic_];
  ShowPicture(Im_Opponent, S_Opponent);
}

void PhotonMultiplayerManager::ChooseCourse() {
  // The upper bound is exclusive. With a minimum of 1, an own maximum of 20 and an opponent's of
  // 12, upper becomes 13 and the draw covers 1 to 12; with an opponent's 30 it stays 21 and covers
  // 1 to 20.
  int upper = MaxMultiplayerLevels + 1;
  if (OpponentsMaxLevels < MaxMultiplayerLevels) {
    Debug::Log("Compromising matchmaking : " + std::to_string(OpponentsMaxLevels));
    AnalyticsManager::LogEvent_GA("Multiplayer", "MatchMaking_Compromised", "Opponent_Has_" + std::to_string(OpponentsMaxLevels) + "_Levels");
    upper = OpponentsMaxLevels + 1;
  }
  int level = MinMultiplayerLevels;
  // The distribution needs its low end not above its high end. If the opponent reports 0 and the
  // minimum is 1, upper is 1, the draw is skipped and the level stays 1.
  if (upper > MinMultiplayerLevels) level = std::uniform_int_distribution<int>(MinMultiplayerLevels, upper - 1)(Rng());
  level = std::max(std::min(level, MaxMultiplayerLevels), MinMultiplayerLevels);
  LevelIndex = level;
  PlayerPrefs::SetInt(kSelectedLevel, LevelIndex);
  PlayerPrefs::Save();
  client_->Call(kViewId, "SyncLevelIndex", {Value(int32_t(LevelIndex))});
  Invoke(&PhotonMultiplayerManager::SendLevelIndexAgain, 0.2f);
}

void PhotonMultiplayerManager::SendLevelIndexAgain() {
  // The room may have been left during the 0.2 seconds since the first send.
  if (client_ && client_->InRoom()) client_->Call(kViewId, "SyncLevelIndex", {Value(int32_t(LevelIndex))});
}

// ---- searching animation ----

void PhotonMultiplayerManager::StartSearchAnimation() {
  Show(ImMatchMaking, true);
  isFindingOpponent = true;
  // CurrentRandomPic carries over from the previous search, so it is wrapped to the list's present
  // length.
  if (!S_List.empty()) ShowPicture(ImMatchMakingPicture, S_List[CurrentRandomPic % S_List.size()]);
  // Each step schedules the next one, so a step still pending from before would start a second
  // chain and double the speed.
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
  int count = S_List.empty() ? SearchPictureCount : static_cast<int>(S_List.size());
  // With five pictures, index 4 is followed by 0. The lower limit of 1 keeps the remainder from
  // dividing by zero.
  CurrentRandomPic = (CurrentRandomPic + 1) % std::max(1, count);
  if (!S_List.empty()) ShowPicture(ImMatchMakingPicture, S_List[CurrentRandomPic]);
  Invoke(&PhotonMultiplayerManager::SearchAnimationStep, SequenceDelay);
}

void PhotonMultiplayerManager::ResetOpponentSlot() {
  // A picture still pending from the previous opponent would otherwise appear in the emptied slot.
  CancelInvoke(&PhotonMultiplayerManager::ShowOpponentPicture);
  Name_Opponent = N_Default;
  S_Opponent = S_Default;
  opponentPic_ = -1;
  if (T_OpponentName) T_OpponentName->text = N_Default;
  ShowPicture(Im_Opponent, S_Default);
}

// ---- leaving ----

void PhotonMultiplayerManager::OnClickBack() {
  StopSearchAnimation();
  SetStatusText(-1);
  // Someone waiting in a room has to leave it first, so the screen stays up behind LoadingBack
  // until OnConnectedToMaster sees isBackButton and closes it. In other states the screen closes
  // at once.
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

// Can be called when not in a room: it then just clears the match data. Status is not changed
// here; OnLeftRoom does that once the room is really left.
void PhotonMultiplayerManager::LeaveRoomManually() {
  isPlayerReadyForRematch = false;
  isOpponentReadyForRematch = false;
  isMaster = false;
  CurrentRoomName.clear();
  CurrentPlayerID.clear();
  if (client_ && client_->InRoom()) {
    // Closed before leaving, so no other player can join the room of a match that is over.
    client_->SetRoomOpen(false);
    client_->LeaveRoom(false);
  }
}

void PhotonMultiplayerManager::OnLeftRoom() {
  balls_.LeftRoom();
  // Without a connection Status is kept as it is, because OnReConnected decides by it whether to
  // rejoin a match.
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
  // The opponent may leave within the four seconds before the start. A timer left running could
  // fire during a later search that has reached Loading again, and start that match early.
  CancelInvoke(&PhotonMultiplayerManager::StartMatch);
  loadWait_ = 0.0f;
  // A loaded match scene waiting for the opponent behind the loading screen is uncovered, so the
  // popup shows and its OK leads back to the menu.
  if (auto* lm = Loading_Manager::Instance()) lm->AbandonMatchLoad();
  Status = Status_::WaitingForOpponent;
  Show(PopupPlayerDis, true);
  ResetOpponentSlot();
  LeaveRoomManually();
}

void PhotonMultiplayerManager::PlayerDisconnectPopupOK() {
  SetStatusText(105);
  Show(PopupPlayerDis, false);
  LeaveRoomManually();
  // The loader's level number is one below the scene's build index, hence the + 1. Outside the
  // match scene the popup just closes.
  if (SceneManager::GetActiveScene().buildIndex == kMatchSceneLevel + 1) LoadScene(kMainMenuLevel, 0.1f, false, false);
}

void PhotonMultiplayerManager::OnClickOK() {
  Show(OverlayRematch, false);
  Show(ButtonOK, false);
}

void PhotonMultiplayerManager::QuitFromNoInternet() {
  Show(ButtonQuit, false);
  // The overlay lives across scenes: it goes with the match, and so does the match state, so a
  // connection coming back later does not try to rejoin a match this player left.
  Show(OverlayRematch, false);
  CancelInvoke(&PhotonMultiplayerManager::OfferQuit);
  LeaveRoomManually();
  // With no room to leave, LeaveRoomManually does not touch the client, so Status is taken out of
  // the match here.
  if (!client_ || !client_->InRoom()) Status = client_ && client_->IsConnected() ? Status_::ReadyInLobby : Status_::NotConnected;
  if (SceneManager::GetActiveScene().buildIndex == kMatchSceneLevel + 1) LoadScene(kMainMenuLevel, 0.1f, false, false);
}

void PhotonMultiplayerManager::OnPlayerLeftRoom(const RoomPlayer&) {
  Debug::Log("Player Disconnected");
  UI_Manager* um = MatchScreen();
  if (Status == Status_::Playing) {
    if (um) {
      if (um->CG_ProfileOpponent) um->CG_ProfileOpponent->alpha = 0.4f;
      Show(um->CrossSign, true);
    }
    // One wait per absence: a second report of the same absence does not restart it.
    if (IsOpponentConnected) TDisCon = DisconnectTime;
    IsOpponentConnected = false;
  } else if (Status == Status_::Loading) {
    WhenPlayerDisconnectedWhileLoading();
  }
  // Told in every state, since the opponent can also leave while the result panel is offering a
  // rematch.
  if (um && um->RB) um->RB->OnOpponentLeft();
}

void PhotonMultiplayerManager::UpdateDisconnectReadout() {
  UI_Manager* um = UM.get();
  if (!um) return;
  // Both readouts follow this one condition, so they vanish in the same frame the opponent returns
  // or the wait ends.
  bool away = Status == Status_::Playing && !IsOpponentConnected;
  if (um->T_OD) {
    um->T_OD->gameObject()->SetActive(away);
    // The fraction is cut off: 9.7 seconds left shows as 9.
    if (away) um->T_OD->text = TextAt(207) + " : " + std::to_string(static_cast<int>(TDisCon));
  }
  if (um->DisconnectBar) {
    um->DisconnectBar->gameObject()->SetActive(away);
    // The bar shows the share of the wait still left, such as 0.25 for 5 of 20 seconds. A wait of
    // zero gives an empty bar instead of a division by zero.
    if (away) um->DisconnectBar->fillAmount = DisconnectTime > 0 ? TDisCon / DisconnectTime : 0.0f;
  }
}

void PhotonMultiplayerManager::Update() {
  // An opponent whose scene never reports loaded (stuck, or gone without a word) is given up.
  Loading_Manager* lm = Status == Status_::Loading ? Loading_Manager::Instance() : nullptr;
  if (lm && lm->waitingForOpponent()) {
    // Counted in unscaled time, so the limit holds whatever the game's time scale is. Any frame in
    // which the loader is not waiting sets the count back to zero.
    loadWait_ += Time::unscaledDeltaTime();
    if (loadWait_ > LoadWaitLimit) {
      Debug::LogWarning("matchmaking: the opponent's match scene never loaded");
      WhenPlayerDisconnectedWhileLoading();
    }
  } else {
    loadWait_ = 0.0f;
  }
  if (Status == Status_::Playing && !IsOpponentConnected) {
    TDisCon -= Time::deltaTime();
    if (TDisCon <= 0) {
      TDisCon = 0;
      // Nobody has returned; the flag is set so that this block does not run again in the next
      // frame.
      IsOpponentConnected = true;
      LeaveRoomManually();
      // The opponent stayed away: this player wins; there is nobody left to tell.
      if (UI_Manager* um = MatchScreen()) um->Open_Panel_Level_Completed(3, false);
    }
  }
  UpdateDisconnectReadout();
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
    // Status stays Playing and CurrentRoomName is kept, because OnReConnected needs both to rejoin
    // the room.
    Show(OverlayRematch, true);
    if (T_Title) T_Title->text = TextAt(88);
    if (T_Rematch) T_Rematch->text = TextAt(89);
    Show(ButtonOK, false);
    // A player whose connection does not come back is not kept on the overlay for ever.
    CancelInvoke(&PhotonMultiplayerManager::OfferQuit);
    Invoke(&PhotonMultiplayerManager::OfferQuit, QuitOfferDelay);
  }
  if (Status == Status_::ConnectingToRoom || Status == Status_::Loading || Status == Status_::ReadyInLobby) {
    // Nothing to come back to: matchmaking starts over once the connection is back.
    Status = Status_::NotConnected;
  }
}

void PhotonMultiplayerManager::OfferQuit() {
  // The room may have been rejoined, or the overlay closed, by the time the timer fires; the
  // button then stays hidden.
  bool stillAway = !client_ || !client_->InRoom();
  if (stillAway && OverlayRematch && OverlayRematch->activeSelf()) Show(ButtonQuit, true);
}

void PhotonMultiplayerManager::OnReConnected() {
  Show(PopupConnection, false);
  bool screen = ScreenMatchMaking && ScreenMatchMaking->activeSelf();
  // A search is taken up again only while its screen is open; a player who has closed it is not
  // pulled back in.
  if ((Status == Status_::ReadyInLobby || Status == Status_::NotConnected || Status == Status_::WaitingForOpponent) && screen) {
    ContinueMatchMaking();
  } else if (Status == Status_::Playing) {
    Show(OverlayRematch, true);
    if (T_Title) T_Title->text = TextAt(96);
    if (T_Rematch) T_Rematch->text = TextAt(97);
    Show(ButtonQuit, false);
    // The name was stored in OnJoinedRoom. Success comes back to the Playing branch there, failure
    // to OnJoinRoomFailed.
    if (client_) client_->JoinRoom(CurrentRoomName);
  }
}

// The match cannot be rejoined, so its room data is dropped. The popup shown here leads back to
// the menu through PlayerDisconnectPopupOK.
void PhotonMultiplayerManager::OnJoinRoomFailed(int, const std::string&) {
  isMaster = false;
  CurrentRoomName.clear();
  CurrentPlayerID.clear();
  Show(OverlayRematch, false);
  Show(PopupPlayerDis, true);
}

}  // namespace game
