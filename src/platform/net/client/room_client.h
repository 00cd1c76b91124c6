// RoomClient: the game's connection to the room service. It connects to a region with an
// application version, finds or creates rooms, sends remote calls to the other players, owns
// networked objects and streams their state, and measures the round-trip time.
//
// Nothing happens behind the caller's back: Poll() does all network work and delivers every
// callback, in arrival order, to every registered listener, on the calling (main) thread.
// RoomClientSystem calls Poll() at the start of each frame. Listeners may be added or removed from
// inside a callback.
//
// Region "local" is special: when nothing answers at its address, the client starts a room
// service inside this process on that loopback port, so two game windows on one machine meet with
// no setup. Rejoining is proven by the token the service handed out at the last join; JoinRoom()
// of the room last joined uses it automatically.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/client/region_table.h"
#include "platform/net/wire/messages.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;

namespace qf::net {
class RoomServiceThread;
}

namespace qf {

using net::Args;
using net::NetRotation;
using net::NetVector;
using net::Value;

struct RoomPlayer {
  int actor = 0;
  std::string userId;
  bool active = true;  // false while the player is away and may come back
};

struct RoomObject {
  int32_t id = 0;
  int ownerActor = 0;
  std::string templateName;
  NetVector position;
  NetRotation rotation;
  bool mine = false;
};

struct RoomOptions {
  std::string name;  // empty: the service gives a unique name
  int maxPlayers = 2;
  bool visible = true;
  bool open = true;
};

enum class DisconnectCause {
  ClientDisconnected,    // Disconnect() was called
  ConnectFailed,         // nothing answered at the address
  RegionNotConfigured,   // the region is not in the region table
  ConnectionLost,        // the service stopped answering
  ClosedByService,       // the service closed the connection (see closeReason())
};
const char* DisconnectCauseText(DisconnectCause cause);

class RoomClientListener {
 public:
  virtual ~RoomClientListener() = default;
  virtual void OnConnectedToMaster() {}
  virtual void OnDisconnected(DisconnectCause cause) {}
  virtual void OnJoinRandomFailed(int code, const std::string& message) {}
  virtual void OnCreateRoomFailed(int code, const std::string& message) {}
  virtual void OnJoinRoomFailed(int code, const std::string& message) {}
  virtual void OnCreatedRoom() {}
  virtual void OnJoinedRoom() {}
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(const RoomPlayer& player) {}
  // player.active is false when the player dropped and may still come back.
  virtual void OnPlayerLeftRoom(const RoomPlayer& player) {}
  virtual void OnObjectCreated(const RoomObject& object) {}
  virtual void OnObjectRemoved(int32_t objectId) {}
  virtual void OnRemoteCall(int senderActor, int viewId, const std::string& method, const Args& args) {}
  virtual void OnState(int32_t objectId, const Args& values) {}
};

struct RoomClientSettings {
  RegionTable regions = RegionTable::Defaults();
  double connectTimeoutSeconds = 3.0;
  double localProbeSeconds = 0.5;   // how long "local" waits for an answer before starting its own service
  double pingIntervalSeconds = 1.0;
  double sendRate = 10;             // state stream updates per second
  // A connection that gets no answer for this long is lost (ENet's peer timeout: at least the
  // minimum, at most the maximum, in milliseconds).
  uint32_t lostAfterMinMs = 3000;
  uint32_t lostAfterMaxMs = 8000;
  // Test hook: ENet's raw-datagram intercept on the client's host (return 1 to drop a datagram).
  int (*intercept)(ENetHost* host, ENetEvent* event) = nullptr;
};

class RoomClient {
 public:
  enum class Phase { Disconnected, Connecting, Greeting, Ready, Joining, InRoom, Leaving };

  explicit RoomClient(RoomClientSettings settings = {});
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  void AddListener(RoomClientListener* listener);
  void RemoveListener(RoomClientListener* listener);

  // Does the network work and delivers the callbacks that are due.
  void Poll();

  // ---- connection ----
  // False (and OnDisconnected with RegionNotConfigured) when the region has no address.
  bool ConnectToRegion(const std::string& region, const std::string& appVersion, const std::string& userId = {});
  bool Connect(const std::string& host, uint16_t port, const std::string& appVersion, const std::string& userId = {});
  // Connects again to the service last used, as the same user.
  bool Reconnect();
  void Disconnect();

  Phase phase() const { return phase_; }
  bool IsConnected() const { return phase_ == Phase::Ready || phase_ == Phase::Joining || phase_ == Phase::InRoom || phase_ == Phase::Leaving; }
  bool InRoom() const { return phase_ == Phase::InRoom; }
  const std::string& UserId() const { return userId_; }
  // Smoothed round-trip time in milliseconds; 0 until the first answer on this connection.
  int LatencyMs() const { return latencyMs_; }
  const RegionTable& regions() const { return settings_.regions; }
  net::CloseReason closeReason() const { return closeReason_; }
  // The service's port when this client started one in-process (region "local"), else 0.
  uint16_t inProcessServicePort() const;

  // ---- rooms ----
  // Requests made while the connection is still being set up wait for it; made with no connection
  // at all they fail through their failure callback.
  void JoinRandomRoom();
  void CreateRoom(const RoomOptions& options);
  // Joins by name; for the room last joined this is a rejoin with its token.
  void JoinRoom(const std::string& name);
  void LeaveRoom(bool mayComeBack);
  void SetRoomVisible(bool visible);
  void SetRoomOpen(bool open);

  const std::string& RoomName() const { return roomName_; }
  // Players present now (those away who may come back are not counted).
  int PlayerCount() const;
  const std::vector<RoomPlayer>& Players() const { return players_; }
  int LocalActor() const { return actor_; }
  bool CreatedRoom() const { return created_; }

  // ---- calls and objects ----
  // To the other players of the room only. False when not in a room or the call is too large.
  bool Call(int viewId, const std::string& method, const Args& args);
  // A networked object owned by this player, mirrored to the others. Returns its id (0 when not
  // in a room).
  int32_t Instantiate(const std::string& templateName, const NetVector& position, const NetRotation& rotation);
  void RemoveObject(int32_t objectId);
  const std::map<int32_t, RoomObject>& Objects() const { return objects_; }
  // Sends one state of an own object now (unreliable, sequenced).
  bool SendState(int32_t objectId, const Args& values);
  // Called sendRate times a second for an own object; return false to skip that update.
  void SetStreamWriter(int32_t objectId, std::function<bool(Args& values)> writer);

 private:
  using Clock = std::chrono::steady_clock;
  struct PendingOp {
    net::MessageKind kind;
    RoomOptions options;  // CreateRoom
    std::string name;     // JoinRoom / Rejoin
    net::MessageKind reportAs;
  };

  bool StartConnect(const std::string& host, uint16_t port, double timeout);
  void HandleEvent(ENetEvent& event);
  void HandleMessage(net::Message& message, const uint8_t* data, size_t size);
  void OnConnectTimeout();
  void LostConnection(DisconnectCause cause);
  void SendOp(const PendingOp& op);
  void Request(PendingOp op);
  void FailOp(net::MessageKind reportAs, int code, const std::string& message);
  void EnterRoom(net::RoomJoined& joined);
  void ClearRoom();
  template <class T>
  bool Send(const T& message, uint8_t channel = net::kReliableChannel);
  template <class F>
  void Dispatch(F&& call);
  bool StartInProcessService(uint16_t port);
  uint32_t NowMs() const;

  RoomClientSettings settings_;
  std::vector<RoomClientListener*> listeners_;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  Phase phase_ = Phase::Disconnected;
  std::string hostName_;
  uint16_t port_ = 0;
  std::string appVersion_;
  std::string userId_;
  bool localRegion_ = false;
  bool redirecting_ = false;
  int redirectHops_ = 0;
  std::string redirectFromHost_;  // where to go back to when a redirect target does not answer
  uint16_t redirectFromPort_ = 0;
  std::vector<std::function<void()>> deferred_;  // callbacks for requests refused at once, run in Poll
  Clock::time_point connectDeadline_;
  Clock::time_point nextPing_;
  Clock::time_point nextStream_;
  Clock::time_point started_ = Clock::now();
  int latencyMs_ = 0;
  net::CloseReason closeReason_ = net::CloseReason::None;
  std::optional<PendingOp> waitingOp_;   // sent once the connection is ready
  std::optional<PendingOp> inFlightOp_;  // sent, not answered yet

  std::string roomName_;
  int actor_ = 0;
  bool created_ = false;
  bool roomVisible_ = true;
  bool roomOpen_ = true;
  std::vector<RoomPlayer> players_;
  std::map<int32_t, RoomObject> objects_;
  std::map<int32_t, uint32_t> sentSequence_;
  std::map<int32_t, uint32_t> receivedSequence_;
  std::map<int32_t, std::function<bool(Args&)>> writers_;
  uint16_t nextObject_ = 1;
  std::string lastRoom_;   // the room to rejoin and its token
  std::string lastToken_;
  std::vector<uint8_t> scratch_;

  std::unique_ptr<net::RoomServiceThread> inProcess_;
  std::shared_ptr<std::mutex> serviceLogMutex_;
  std::shared_ptr<std::vector<std::string>> serviceLog_;  // lines of the in-process service, logged in Poll
};

}  // namespace qf
