// PhotonPingCalculator: the game's connection to the room service for the whole run. At start it
// runs the connectivity check and connects to the region with the application version (players of
// other versions never meet); while the check fails it tries again every RetryDelay seconds. When
// the connection drops it runs the check again and reconnects to the same service as the same
// player, then tells the multiplayer manager, which rejoins its match room.
//
// The region is chosen once, at start: Region when set, else the best region the survey stored
// (PhotonAllPings), else the first region of regions.json — "local" (a service inside the game on
// this machine) when there is no such file. When a survey is still running the connection waits
// for it: both use the one room client.
#pragma once

#include <string>

#include "multiplayer/ping_check.h"
#include "platform/core/core.h"
#include "platform/net/client/room_client.h"

namespace game {

class PhotonMultiplayerManager;
class PhotonAllPings;

class PhotonPingCalculator : public qf::Component, public qf::RoomClientListener {
 public:
  enum class ProcessStatus {
    CalculationDone = 0,  // no connection made yet
    ConnectedToBest = 1,
    Disconnected = 2,     // the connection was lost; reconnecting
    NoNetwork = 3,        // the check failed before the first connection; retrying
  };

  static constexpr const char* kAppVersion = "Brackenmoor_v3";

  ProcessStatus Status = ProcessStatus::CalculationDone;
  qf::Ref<PhotonMultiplayerManager> PMM;  // set by the manager when it wakes
  qf::Ref<PhotonAllPings> Survey;         // a region survey to wait for, if any
  std::string Region;                     // empty: chosen at start (see above)
  std::string AppVersion = kAppVersion;
  float RetryDelay = 0.5f;                // between a failed check and the next
  float MinReconnectInterval = 1.0f;      // a service that refuses at once is not asked every frame
  // A match whose connection stays lost this long offers the overlay's quit button, so the player
  // is never stuck on it.
  float OfferQuitAfter = 15.0f;
  // A service on this machine needs no internet, so it skips the check; tests of the check turn
  // this off to check a loopback service as if it were remote.
  bool SkipCheckForThisMachine = true;
  ConnectivityCheck Check;
  // The room client; unset, the engine's RoomClientSystem's client is used.
  qf::RoomClient* Client = nullptr;

  // The connection component of the run, or null.
  static PhotonPingCalculator* Instance();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Runs the connectivity check for this connection (also used by matchmaking).
  void RunCheck(std::function<void(bool passed)> done);
  bool IsConnected() const { return Status == ProcessStatus::ConnectedToBest; }
  qf::RoomClient* client() const { return client_; }
  // How many times the connection was attempted again after a loss (tests, the log).
  int reconnectAttempts() const { return reconnects_; }

  void OnConnectedToMaster() override;
  void OnDisconnected(qf::DisconnectCause cause) override;

 private:
  void ChooseRegion();
  void FirstConnection();
  void OnFirstCheck(bool passed);
  void ReconnectLoop();
  void OnReconnectCheck(bool passed);
  void ReconnectNow();
  void TellManagerConnected(bool firstConnection);
  bool ServiceOnThisMachine() const;

  qf::RoomClient* client_ = nullptr;
  bool listening_ = false;
  bool started_ = false;       // the first connection was asked for
  bool everConnected_ = false;
  bool checking_ = false;      // a check is under way
  bool reconnectDue_ = false;  // waiting for MinReconnectInterval
  float sinceReconnect_ = 1e9f;
  float lostFor_ = 0;  // game time since the connection was lost
  int reconnects_ = 0;
  bool regionUnusable_ = false;
};

// The connection object of the run (kept across scene loads): the connection component and, when
// the region table offers more than one region and no survey result is stored, the survey it waits
// for.
PhotonPingCalculator* CreateRoomConnection();

}  // namespace game
