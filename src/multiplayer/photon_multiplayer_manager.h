// PhotonMultiplayerManager: the match maker of the whole run (kept across scene loads). It
// connects to the room service, joins a random open two-player room or creates one, waits for the
// opponent, exchanges the players' details, lets the room's creator (the master) choose the course,
// and takes both phones into the match scene. It also handles Back while waiting, leaving, the
// opponent dropping out or leaving and the local connection dropping.
//
// All of it runs on the main thread: room callbacks arrive in RoomClient::Poll (RoomClientSystem
// polls at the start of every frame), the delayed steps are component timers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "multiplayer/network_balls.h"
#include "multiplayer/profile_pictures.h"
#include "platform/core/core.h"
#include "platform/net/client/room_client.h"
#include "platform/ui/ui.h"

namespace game {

class Loading_Manager;
class UI_Manager;
class PhotonPingCalculator;
class ChatManager;

class PhotonMultiplayerManager : public qf::Component, public qf::RoomClientListener {
 public:
  enum class MultiplayerStatus {
    NotConnected = 0,
    ConnectingToRoom = 1,
    ReadyInLobby = 2,
    WaitingForOpponent = 3,
    WaitingForPing = 4,
    Loading = 5,
    Playing = 6,
    InResult = 7,
  };

  // Players of other application versions never meet.
  static constexpr const char* kAppVersion = "Brackenmoor_v3";
  // Template of each player's networked ball.
  static constexpr const char* kBallTemplate = "Ball_1_Prefab";
  // Build-order arguments of Loading_Manager::Load_Level for the match and the main menu.
  static constexpr int kMatchSceneLevel = 3;
  static constexpr int kMainMenuLevel = 1;

  MultiplayerStatus Status = MultiplayerStatus::NotConnected;
  bool isMaster = false;
  std::string CurrentRoomName;
  std::string CurrentPlayerID;
  std::string Name_Player;
  std::string Name_Opponent;
  std::string URL_Player;
  std::string URL_Opponent;
  std::string N_Default = "Opponent";
  // Pictures: the ones a player can be shown with, the empty opponent slot, and the ones the
  // searching animation cycles through.
  std::vector<qf::SpritePtr> ProfilePics;
  qf::SpritePtr S_Player, S_Opponent, S_Default;
  std::vector<qf::SpritePtr> S_List;
  float SequenceDelay = 0.15f;
  int SearchPictureCount = 1;  // pictures cycled when S_List is empty (tests)
  bool isFindingOpponent = false;
  int CurrentRandomPic = 0;
  bool AllowMatchMaking = true;
  bool IsOpponentConnected = true;
  float DisconnectTime = 20.0f;
  // How long the in-match connection overlay waits before it offers to quit to the menu.
  float QuitOfferDelay = 10.0f;
  // How long a loaded match scene waits for the opponent's before giving the opponent up.
  float LoadWaitLimit = 30.0f;
  float TDisCon = 0.0f;
  bool isBackButton = false;
  int MinMultiplayerLevels = 11;
  int MaxMultiplayerLevels = 16;
  int OpponentsMaxLevels = 0;
  // The course range of this app version, shared with the match scene.
  static inline int MultiplayerMinLevels = 11;
  static inline int MultiplayerMaxLevels = 16;
  int LevelIndex = 0;
  // The region to connect to; "local" is the in-process service on this machine.
  std::string Region = "local";
  // Rematch handshake: this player asked, the opponent asked.
  bool isPlayerReadyForRematch = false;
  bool isOpponentReadyForRematch = false;
  // The match scene's level manager; it links itself here when the match scene starts.
  qf::Ref<UI_Manager> UM;

  // Interface objects; each may be missing (tests, a scene without that part).
  qf::Ref<qf::Text> T_Status;
  qf::Ref<qf::Text> T_PlayerName;
  qf::Ref<qf::Text> T_OpponentName;
  qf::Ref<qf::Image> Im_Player, Im_Opponent, ImMatchMakingPicture;
  qf::Ref<qf::GameObject> ScreenMatchMaking;
  qf::Ref<qf::GameObject> LoadingOverlay;
  qf::Ref<qf::GameObject> Loading_2;
  qf::Ref<qf::GameObject> ButtonBack;
  qf::Ref<qf::GameObject> LoadingBack;
  qf::Ref<qf::GameObject> ImMatchMaking;
  qf::Ref<qf::GameObject> PopupConnection;
  qf::Ref<qf::GameObject> PopupPlayerDis;
  qf::Ref<qf::GameObject> OverlayRematch;
  qf::Ref<qf::Text> T_Title;
  qf::Ref<qf::Text> T_Rematch;
  qf::Ref<qf::GameObject> ButtonOK;
  qf::Ref<qf::GameObject> ButtonQuit;

  // The internet check before matchmaking: calls done(true) when the network is usable. Unset,
  // the check passes (the room service connection itself is the proof of the network).
  std::function<void(std::function<void(bool)> done)> CheckInternet;
  // The room client; unset, the engine's RoomClientSystem's client is used.
  qf::RoomClient* Client = nullptr;
  // The connection component (found when the manager wakes). With one, it makes and remakes the
  // connection and runs the internet check; without one the manager connects by itself.
  qf::Ref<PhotonPingCalculator> PPC;
  // The match scene's chat; it registers itself here when it wakes.
  qf::Ref<ChatManager> CM;

  // The manager of the run, or null.
  static PhotonMultiplayerManager* Instance();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Operations used by the menus and the match scene.
  void Function_JoinOrCreateRoomAdvance(bool isRematch);
  void LeaveRoomManually();
  void WhenPlayerDisconnectedWhileLoading();
  void OnClickBack();
  void PlayerDisconnectPopupOK();
  void OnClickOK();
  void QuitFromNoInternet();
  void OnReConnected();
  // Set by the scene loader once both phones have loaded the match scene.
  void SetPlaying();
  // Tells the opponent that this phone's match scene has loaded.
  void SendLevelLoaded();
  // Sends chat line indx to the opponent.
  void SendChatMessage(int indx);

  // Match messages.
  void Global_I_Won(int reason);
  void Global_I_Lost(int reason);
  void I_AmQuittingTheGame();
  void PlayerGotCoins(int Val, int ID);
  void OnRematch_Requesting();
  void SendRematchAccepted();
  // Sends this player's ball skin ("Selected_Ball" - 1) to the opponent's copy of this ball.
  void SyncSkin(int skinIndex);
  // The level manager of the match scene, or null (looked up when none is linked).
  UI_Manager* MatchScreen();
  NetworkBalls& balls() { return balls_; }
  // The opponent's portrait as a texture (the marker over its ball), null before one is drawn.
  std::shared_ptr<qf::Texture> OpponentTexture() const;
  int opponentPictureIndex() const { return opponentPic_; }
  // Seconds of the opponent's absence left to show (whole seconds), for the match screen.
  int disconnectSecondsLeft() const { return static_cast<int>(TDisCon); }

  // Room callbacks.
  void OnConnectedToMaster() override;
  void OnDisconnected(qf::DisconnectCause cause) override;
  void OnJoinRandomFailed(int code, const std::string& message) override;
  void OnCreateRoomFailed(int code, const std::string& message) override;
  void OnJoinRoomFailed(int code, const std::string& message) override;
  void OnCreatedRoom() override;
  void OnJoinedRoom() override;
  void OnLeftRoom() override;
  void OnPlayerEnteredRoom(const qf::RoomPlayer& player) override;
  void OnPlayerLeftRoom(const qf::RoomPlayer& player) override;
  void OnRemoteCall(int senderActor, int viewId, const std::string& method, const qf::Args& args) override;
  void OnObjectCreated(const qf::RoomObject& object) override;
  void OnObjectRemoved(int32_t objectId) override;
  void OnState(int32_t objectId, const qf::Args& values) override;

  qf::RoomClient* client() const { return client_; }
  // The own networked ball created for the match, 0 before.
  int32_t ownBallId() const { return ownBall_; }
  // How many times the match scene was asked for (tests without a scene loader read this).
  int matchLoadsRequested() const { return matchLoads_; }

  // Network views of the remote calls (the same objects on both phones): the manager's, and the
  // course scene's Start_Game, which dresses the opponent's ball.
  static constexpr int kViewId = 1;
  static constexpr int kStartGameViewId = 2;
  // The answers to the state question after a rejoin.
  static std::string StatusAnswer(MultiplayerStatus status, bool screenExists, bool winHeaderShown);

 private:
  void RunConnectivityCheck();
  void OnConnectivityResult(bool ok);
  void ConnectivityFailed();
  void ContinueMatchMaking();
  void CreateOwnRoom();
  void StartMatch();
  void SearchAnimationStep();
  void StartSearchAnimation();
  void StopSearchAnimation();
  void ResetOpponentSlot();
  void SendMyDetails();
  void ChooseCourse();
  void SendLevelIndexAgain();
  void OnOpponentDetailReceived(const std::string& name, const std::string& url, int maxLevels);
  void ConnectToService();
  void SetStatusText(int index);
  void ShowOpponentPicture();
  void ChoosePlayerPicture();
  void OfferQuit();
  void ShowPicture(const qf::Ref<qf::Image>& image, const qf::SpritePtr& sprite);
  void OnStatusAnswer(const std::string& answer);
  void UpdateDisconnectReadout();
  void LeaveRoomLater();
  void LoadScene(int level, float delay, bool black, bool tip);
  std::string TextAt(int index) const;

  qf::RoomClient* client_ = nullptr;
  int32_t ownBall_ = 0;
  int matchLoads_ = 0;
  bool listening_ = false;
  NetworkBalls balls_;
  std::vector<ProfilePicture> pictures_;
  ProfilePicture unknown_;
  int opponentPic_ = -1;
  float loadWait_ = 0.0f;
  int sceneSubscription_ = -1;
};

}  // namespace game
