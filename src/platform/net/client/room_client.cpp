// The room client: connection phases, redirects between service processes, room state and the
// state stream. See room_client.h for the threading contract.
#include "platform/net/client/room_client.h"

#include <enet/enet.h>

#include <algorithm>

#include "platform/core/debug.h"
#include "platform/net/relay/room_service.h"
#include "platform/net/wire/codec.h"

namespace qf {

using namespace net;

const char* DisconnectCauseText(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::ClientDisconnected: return "disconnected by the client";
    case DisconnectCause::ConnectFailed: return "the room service did not answer";
    case DisconnectCause::RegionNotConfigured: return "the region has no address";
    case DisconnectCause::ConnectionLost: return "connection lost";
    case DisconnectCause::ClosedByService: return "closed by the room service";
  }
  return "disconnected";
}

RoomClient::RoomClient(RoomClientSettings settings)
    : settings_(std::move(settings)),
      serviceLogMutex_(std::make_shared<std::mutex>()),
      serviceLog_(std::make_shared<std::vector<std::string>>()) {}

RoomClient::~RoomClient() {
  if (peer_) enet_peer_disconnect_now(peer_, static_cast<uint32_t>(CloseReason::ClientLeft));
  if (host_) {
    enet_host_flush(host_);
    enet_host_destroy(host_);
  }
  if (inProcess_) inProcess_->Stop();
}

void RoomClient::AddListener(RoomClientListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void RoomClient::RemoveListener(RoomClientListener* listener) { std::erase(listeners_, listener); }

template <class F>
void RoomClient::Dispatch(F&& call) {
  std::vector<RoomClientListener*> snapshot = listeners_;
  for (RoomClientListener* listener : snapshot) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) call(*listener);
  }
}

template <class T>
bool RoomClient::Send(const T& message, uint8_t channel) {
  if (!peer_ || !Encode(message, scratch_)) return false;
  ENetPacket* packet = enet_packet_create(scratch_.data(), scratch_.size(),
                                          channel == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!packet) return false;
  if (enet_peer_send(peer_, channel, packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

uint32_t RoomClient::NowMs() const {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count());
}

int RoomClient::PlayerCount() const {
  return static_cast<int>(std::count_if(players_.begin(), players_.end(), [](const RoomPlayer& p) { return p.active; }));
}

uint16_t RoomClient::inProcessServicePort() const { return inProcess_ ? inProcess_->port() : 0; }

// ---- connection ----

bool RoomClient::ConnectToRegion(const std::string& region, const std::string& appVersion, const std::string& userId) {
  std::optional<RegionAddress> address = settings_.regions.Find(region);
  if (!address) {
    Debug::LogWarning("Room service: region \"" + region + "\" is not configured; nothing contacted");
    deferred_.push_back([this] { Dispatch([](RoomClientListener& l) { l.OnDisconnected(DisconnectCause::RegionNotConfigured); }); });
    return false;
  }
  bool ok = Connect(address->host, address->port, appVersion, userId);
  localRegion_ = region == RegionTable::kLocalRegion;
  if (localRegion_ && ok) connectDeadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(settings_.localProbeSeconds));
  return ok;
}

bool RoomClient::Connect(const std::string& host, uint16_t port, const std::string& appVersion,
                         const std::string& userId) {
  if (peer_) {
    enet_peer_disconnect_now(peer_, static_cast<uint32_t>(CloseReason::ClientLeft));
    peer_ = nullptr;
  }
  ClearRoom();
  phase_ = Phase::Disconnected;
  localRegion_ = false;
  redirectHops_ = 0;
  // The same player coming back (same user id and version) keeps its rejoin token.
  if (userId.empty() || userId != userId_ || appVersion != appVersion_) {
    lastRoom_.clear();
    lastToken_.clear();
  }
  appVersion_ = appVersion;
  userId_ = userId;
  return StartConnect(host, port, settings_.connectTimeoutSeconds);
}

bool RoomClient::Reconnect() {
  if (phase_ != Phase::Disconnected || hostName_.empty()) return false;
  redirectHops_ = 0;
  return StartConnect(hostName_, port_, settings_.connectTimeoutSeconds);
}

bool RoomClient::StartConnect(const std::string& host, uint16_t port, double timeout) {
  static std::once_flag once;
  std::call_once(once, [] { enet_initialize(); });
  hostName_ = host;
  port_ = port;
  closeReason_ = CloseReason::None;
  latencyMs_ = 0;  // a new connection measures its own
  if (!host_) {
    host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (!host_) {
      Debug::LogError("Room service: cannot open a UDP socket");
      deferred_.push_back([this] { Dispatch([](RoomClientListener& l) { l.OnDisconnected(DisconnectCause::ConnectFailed); }); });
      return false;
    }
    host_->maximumPacketSize = kMaxMessageSize;
    host_->intercept = settings_.intercept;
  }
  ENetAddress address{};
  address.port = port;
  if (enet_address_set_host(&address, host.c_str()) != 0) {
    Debug::LogWarning("Room service: cannot resolve " + host);
    deferred_.push_back([this] { LostConnection(DisconnectCause::ConnectFailed); });
    phase_ = Phase::Connecting;
    return false;
  }
  peer_ = enet_host_connect(host_, &address, kChannelCount, 0);
  if (!peer_) {
    deferred_.push_back([this] { LostConnection(DisconnectCause::ConnectFailed); });
    phase_ = Phase::Connecting;
    return false;
  }
  phase_ = Phase::Connecting;
  connectDeadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
  return true;
}

void RoomClient::Disconnect() {
  if (phase_ == Phase::Disconnected && !peer_) return;
  if (peer_) {
    enet_peer_disconnect_now(peer_, static_cast<uint32_t>(CloseReason::ClientLeft));
    enet_host_flush(host_);
    peer_ = nullptr;
  }
  redirecting_ = false;
  phase_ = Phase::Disconnected;
  players_.clear();
  waitingOp_.reset();
  inFlightOp_.reset();
  deferred_.push_back([this] { Dispatch([](RoomClientListener& l) { l.OnDisconnected(DisconnectCause::ClientDisconnected); }); });
}

bool RoomClient::StartInProcessService(uint16_t port) {
  RoomServiceOptions options;
  options.bindAddress = "127.0.0.1";
  options.port = port;
  std::weak_ptr<std::mutex> mutex = serviceLogMutex_;
  std::weak_ptr<std::vector<std::string>> lines = serviceLog_;
  options.log = [mutex, lines](LogLevel level, const std::string& line) {
    auto m = mutex.lock();
    auto l = lines.lock();
    if (!m || !l) return;
    std::lock_guard lock(*m);
    l->push_back((level == LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ") + line);
  };
  inProcess_ = std::make_unique<RoomServiceThread>();
  std::string error;
  if (!inProcess_->Start(std::move(options), nullptr, &error)) {
    Debug::LogWarning("Room service: cannot start one in this process: " + error);
    inProcess_.reset();
    return false;
  }
  Debug::Log("Room service: started in this process on 127.0.0.1:" + std::to_string(port));
  return true;
}

void RoomClient::OnConnectTimeout() {
  if (peer_) {
    enet_peer_reset(peer_);
    peer_ = nullptr;
  }
  if (localRegion_ && !inProcess_ && !redirecting_ && StartInProcessService(port_)) {
    StartConnect(hostName_, port_, settings_.connectTimeoutSeconds);
    return;
  }
  LostConnection(DisconnectCause::ConnectFailed);
}

void RoomClient::LostConnection(DisconnectCause cause) {
  bool redirectFailed = redirecting_;
  peer_ = nullptr;
  redirecting_ = false;
  phase_ = Phase::Disconnected;
  players_.clear();
  std::optional<PendingOp> waiting = std::move(waitingOp_);
  waitingOp_.reset();
  std::optional<PendingOp> inFlight = std::move(inFlightOp_);
  inFlightOp_.reset();
  if (redirectFailed) {
    hostName_ = redirectFromHost_;
    port_ = redirectFromPort_;
  }
  Debug::Log(std::string("Room service: ") + DisconnectCauseText(cause) +
             (closeReason_ != CloseReason::None ? std::string(" (") + CloseReasonText(closeReason_) + ")" : ""));
  Dispatch([cause](RoomClientListener& l) { l.OnDisconnected(cause); });
  if (waiting) FailOp(waiting->reportAs, static_cast<int>(FailureCode::NotFound), "not connected");
}

// ---- requests ----

void RoomClient::FailOp(MessageKind reportAs, int code, const std::string& message) {
  Dispatch([&](RoomClientListener& l) {
    if (reportAs == MessageKind::JoinRandom) l.OnJoinRandomFailed(code, message);
    else if (reportAs == MessageKind::CreateRoom) l.OnCreateRoomFailed(code, message);
    else l.OnJoinRoomFailed(code, message);
  });
}

void RoomClient::SendOp(const PendingOp& op) {
  inFlightOp_ = op;
  phase_ = Phase::Joining;
  switch (op.kind) {
    case MessageKind::JoinRandom: Send(JoinRandom{}); break;
    case MessageKind::CreateRoom:
      Send(net::CreateRoom{.name = op.options.name, .maxPlayers = op.options.maxPlayers,
                           .visible = op.options.visible, .open = op.options.open});
      break;
    case MessageKind::Rejoin: Send(net::Rejoin{.name = op.name, .token = lastToken_}); break;
    default: Send(net::JoinRoom{.name = op.name}); break;
  }
}

void RoomClient::Request(PendingOp op) {
  if (phase_ == Phase::Ready) return SendOp(op);
  if ((phase_ == Phase::Connecting || phase_ == Phase::Greeting) && !redirecting_) {
    waitingOp_ = std::move(op);
    return;
  }
  bool busy = phase_ == Phase::Joining || phase_ == Phase::InRoom || phase_ == Phase::Leaving || redirecting_;
  MessageKind reportAs = op.reportAs;
  deferred_.push_back([this, reportAs, busy] {
    FailOp(reportAs, static_cast<int>(busy ? FailureCode::AlreadyInRoom : FailureCode::NotFound),
           busy ? "already in or joining a room" : "not connected");
  });
}

void RoomClient::JoinRandomRoom() {
  Request(PendingOp{.kind = MessageKind::JoinRandom, .reportAs = MessageKind::JoinRandom});
}

void RoomClient::CreateRoom(const RoomOptions& options) {
  Request(PendingOp{.kind = MessageKind::CreateRoom, .options = options, .reportAs = MessageKind::CreateRoom});
}

void RoomClient::JoinRoom(const std::string& name) {
  bool rejoin = name == lastRoom_ && !lastToken_.empty();
  Request(PendingOp{.kind = rejoin ? MessageKind::Rejoin : MessageKind::JoinRoom, .name = name,
                    .reportAs = MessageKind::JoinRoom});
}

void RoomClient::LeaveRoom(bool mayComeBack) {
  if (phase_ != Phase::InRoom) return;
  if (!mayComeBack) {
    lastRoom_.clear();
    lastToken_.clear();
  }
  Send(net::LeaveRoom{.mayComeBack = mayComeBack});
  phase_ = Phase::Leaving;
}

void RoomClient::SetRoomVisible(bool visible) {
  if (phase_ != Phase::InRoom || visible == roomVisible_) return;
  roomVisible_ = visible;
  Send(SetRoomFlags{.visible = roomVisible_, .open = roomOpen_});
}

void RoomClient::SetRoomOpen(bool open) {
  if (phase_ != Phase::InRoom || open == roomOpen_) return;
  roomOpen_ = open;
  Send(SetRoomFlags{.visible = roomVisible_, .open = roomOpen_});
}

bool RoomClient::Call(int viewId, const std::string& method, const Args& args) {
  if (phase_ != Phase::InRoom) return false;
  return Send(net::Call{.viewId = viewId, .method = method, .args = args});
}

int32_t RoomClient::Instantiate(const std::string& templateName, const NetVector& position,
                                const NetRotation& rotation) {
  if (phase_ != Phase::InRoom || actor_ <= 0 || actor_ > 0x7fff) return 0;
  int32_t id = 0;
  for (int tries = 0; tries < 0xffff; ++tries) {
    if (nextObject_ == 0) nextObject_ = 1;
    int32_t candidate = (actor_ << 16) | nextObject_++;
    if (!objects_.count(candidate)) {
      id = candidate;
      break;
    }
  }
  if (id == 0) return 0;
  if (!Send(CreateObject{.objectId = id, .templateName = templateName, .position = position, .rotation = rotation}))
    return 0;
  objects_[id] = RoomObject{.id = id, .ownerActor = actor_, .templateName = templateName, .position = position,
                            .rotation = rotation, .mine = true};
  sentSequence_[id] = 0;
  return id;
}

void RoomClient::RemoveObject(int32_t objectId) {
  auto it = objects_.find(objectId);
  if (it == objects_.end() || !it->second.mine) return;
  objects_.erase(it);
  writers_.erase(objectId);
  sentSequence_.erase(objectId);
  if (phase_ == Phase::InRoom) Send(net::RemoveObject{.objectId = objectId});
}

bool RoomClient::SendState(int32_t objectId, const Args& values) {
  auto it = objects_.find(objectId);
  if (phase_ != Phase::InRoom || it == objects_.end() || !it->second.mine) return false;
  return Send(State{.objectId = objectId, .sequence = ++sentSequence_[objectId], .values = values}, kStateChannel);
}

void RoomClient::SetStreamWriter(int32_t objectId, std::function<bool(Args&)> writer) {
  if (writer) writers_[objectId] = std::move(writer); else writers_.erase(objectId);
}

// ---- incoming ----

void RoomClient::ClearRoom() {
  roomName_.clear();
  actor_ = 0;
  created_ = false;
  players_.clear();
  objects_.clear();
  writers_.clear();
  sentSequence_.clear();
  receivedSequence_.clear();
}

void RoomClient::EnterRoom(RoomJoined& joined) {
  bool sameRoom = joined.roomName == roomName_ || (joined.roomName == lastRoom_ && !objects_.empty());
  if (!sameRoom) ClearRoom();
  roomName_ = joined.roomName;
  actor_ = joined.actor;
  created_ = joined.created;
  roomVisible_ = joined.visible;
  roomOpen_ = joined.open;
  lastRoom_ = joined.roomName;
  lastToken_ = joined.token;
  players_.clear();
  for (const PlayerInfo& p : joined.players) players_.push_back(RoomPlayer{p.actor, p.userId, p.active});

  // Bring the object table in line with the room's: after a rejoin some may have come or gone.
  std::map<int32_t, RoomObject> before = std::move(objects_);
  objects_.clear();
  std::vector<RoomObject> appeared;
  for (const ObjectInfo& o : joined.objects) {
    RoomObject object{.id = o.objectId, .ownerActor = o.ownerActor, .templateName = o.templateName,
                      .position = o.position, .rotation = o.rotation, .mine = o.ownerActor == actor_};
    bool known = before.count(o.objectId) > 0;
    if (object.mine && !known) {
      Send(net::RemoveObject{.objectId = o.objectId});  // left over from before; the game no longer has it
      continue;
    }
    if (!known) appeared.push_back(object);
    objects_[o.objectId] = object;
  }
  std::vector<int32_t> vanished;
  for (const auto& [id, object] : before)
    if (!objects_.count(id) && !object.mine) vanished.push_back(id);
  for (auto it = writers_.begin(); it != writers_.end();)
    it = objects_.count(it->first) ? std::next(it) : writers_.erase(it);

  phase_ = Phase::InRoom;
  bool created = joined.created;
  Debug::Log("Room service: in room " + roomName_ + " as player " + std::to_string(actor_));
  if (created) Dispatch([](RoomClientListener& l) { l.OnCreatedRoom(); });
  Dispatch([](RoomClientListener& l) { l.OnJoinedRoom(); });
  for (int32_t id : vanished) Dispatch([id](RoomClientListener& l) { l.OnObjectRemoved(id); });
  for (const RoomObject& object : appeared) Dispatch([&object](RoomClientListener& l) { l.OnObjectCreated(object); });
}

void RoomClient::HandleMessage(Message& message, const uint8_t* data, size_t size) {
  std::visit(
      [&](auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, Welcome>) {
          userId_ = m.userId;
          phase_ = Phase::Ready;
          if (redirecting_) {
            redirecting_ = false;
            if (inFlightOp_) SendOp(*inFlightOp_);
            return;
          }
          Dispatch([](RoomClientListener& l) { l.OnConnectedToMaster(); });
          if (waitingOp_ && phase_ == Phase::Ready) {
            PendingOp op = std::move(*waitingOp_);
            waitingOp_.reset();
            SendOp(op);
          }
        } else if constexpr (std::is_same_v<T, RoomJoined>) {
          inFlightOp_.reset();
          EnterRoom(m);
        } else if constexpr (std::is_same_v<T, OperationFailed>) {
          MessageKind reportAs = inFlightOp_ ? inFlightOp_->reportAs : static_cast<MessageKind>(m.operation);
          if (static_cast<MessageKind>(m.operation) == MessageKind::Rejoin) {
            lastRoom_.clear();
            lastToken_.clear();
          }
          inFlightOp_.reset();
          if (phase_ == Phase::Joining) phase_ = Phase::Ready;
          FailOp(reportAs, m.code, m.message);
        } else if constexpr (std::is_same_v<T, Redirect>) {
          if (!inFlightOp_ || ++redirectHops_ > 3 || m.port <= 0 || m.port > 65535) {
            MessageKind reportAs = inFlightOp_ ? inFlightOp_->reportAs : MessageKind::JoinRoom;
            inFlightOp_.reset();
            phase_ = Phase::Ready;
            FailOp(reportAs, static_cast<int>(FailureCode::NotFound), "room service redirect refused");
            return;
          }
          PendingOp next = *inFlightOp_;
          next.kind = static_cast<MessageKind>(m.operation) == MessageKind::Rejoin ? MessageKind::Rejoin : MessageKind::JoinRoom;
          next.name = m.roomName;
          inFlightOp_ = next;
          redirectFromHost_ = hostName_;
          redirectFromPort_ = port_;
          redirecting_ = true;
          enet_peer_disconnect_now(peer_, static_cast<uint32_t>(CloseReason::ClientLeft));
          peer_ = nullptr;
          Debug::Log("Room service: room " + m.roomName + " is at " + m.host + ":" + std::to_string(m.port));
          StartConnect(m.host, static_cast<uint16_t>(m.port), settings_.connectTimeoutSeconds);
        } else if constexpr (std::is_same_v<T, RoomLeft>) {
          if (phase_ != Phase::Leaving && phase_ != Phase::InRoom) return;
          ClearRoom();
          phase_ = Phase::Ready;
          Dispatch([](RoomClientListener& l) { l.OnLeftRoom(); });
          Dispatch([](RoomClientListener& l) { l.OnConnectedToMaster(); });
        } else if constexpr (std::is_same_v<T, PlayerEntered>) {
          RoomPlayer player{m.player.actor, m.player.userId, true};
          auto it = std::find_if(players_.begin(), players_.end(), [&](const RoomPlayer& p) { return p.actor == player.actor; });
          if (it != players_.end()) *it = player; else players_.push_back(player);
          Dispatch([&player](RoomClientListener& l) { l.OnPlayerEnteredRoom(player); });
        } else if constexpr (std::is_same_v<T, PlayerLeft>) {
          auto it = std::find_if(players_.begin(), players_.end(), [&](const RoomPlayer& p) { return p.actor == m.actor; });
          if (it == players_.end()) return;
          RoomPlayer player = *it;
          bool wasActive = player.active;
          player.active = false;
          if (m.mayComeBack) it->active = false; else players_.erase(it);
          // A player already away who is now gone for good was reported when it dropped.
          if (wasActive) Dispatch([&player](RoomClientListener& l) { l.OnPlayerLeftRoom(player); });
        } else if constexpr (std::is_same_v<T, ObjectCreated>) {
          RoomObject object{.id = m.object.objectId, .ownerActor = m.object.ownerActor,
                            .templateName = m.object.templateName, .position = m.object.position,
                            .rotation = m.object.rotation, .mine = false};
          objects_[object.id] = object;
          receivedSequence_.erase(object.id);
          Dispatch([&object](RoomClientListener& l) { l.OnObjectCreated(object); });
        } else if constexpr (std::is_same_v<T, ObjectRemoved>) {
          if (!objects_.erase(m.objectId)) return;
          receivedSequence_.erase(m.objectId);
          int32_t id = m.objectId;
          Dispatch([id](RoomClientListener& l) { l.OnObjectRemoved(id); });
        } else if constexpr (std::is_same_v<T, CallFrom>) {
          if (phase_ != Phase::InRoom) return;
          Dispatch([&m](RoomClientListener& l) { l.OnRemoteCall(m.senderActor, m.viewId, m.method, m.args); });
        } else if constexpr (std::is_same_v<T, State>) {
          auto it = objects_.find(m.objectId);
          if (phase_ != Phase::InRoom || it == objects_.end() || it->second.mine) return;
          auto seq = receivedSequence_.find(m.objectId);
          if (seq != receivedSequence_.end() && static_cast<int32_t>(m.sequence - seq->second) <= 0) return;
          receivedSequence_[m.objectId] = m.sequence;
          Dispatch([&m](RoomClientListener& l) { l.OnState(m.objectId, m.values); });
        } else if constexpr (std::is_same_v<T, Pong>) {
          int sample = static_cast<int>(NowMs() - m.clientTimeMs);
          latencyMs_ = latencyMs_ == 0 ? std::max(sample, 1) : (latencyMs_ * 3 + sample + 3) / 4;
        } else if constexpr (std::is_same_v<T, Closing>) {
          closeReason_ = static_cast<CloseReason>(m.reason);
        }
      },
      message);
  (void)data;
  (void)size;
}

void RoomClient::HandleEvent(ENetEvent& event) {
  if (event.peer != peer_) {
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    return;  // an old connection's late event
  }
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
      phase_ = Phase::Greeting;
      enet_peer_timeout(peer_, 0, settings_.lostAfterMinMs, settings_.lostAfterMaxMs);
      connectDeadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(settings_.connectTimeoutSeconds));
      Send(Hello{.appVersion = appVersion_, .userId = userId_});
      nextPing_ = Clock::now();
      break;
    case ENET_EVENT_TYPE_RECEIVE: {
      DecodeResult decoded = Decode(event.packet->data, event.packet->dataLength);
      if (decoded.message) {
        HandleMessage(*decoded.message, event.packet->data, event.packet->dataLength);
      } else {
        Debug::LogWarning(std::string("Room service: ignored a bad message: ") + DecodeErrorText(decoded.error));
      }
      enet_packet_destroy(event.packet);
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
      DisconnectCause cause = phase_ == Phase::Connecting ? DisconnectCause::ConnectFailed
                              : closeReason_ != CloseReason::None ? DisconnectCause::ClosedByService
                                                                  : DisconnectCause::ConnectionLost;
      peer_ = nullptr;
      LostConnection(cause);
      break;
    }
    default: break;
  }
}

void RoomClient::Poll() {
  {
    std::vector<std::string> lines;
    {
      std::lock_guard lock(*serviceLogMutex_);
      lines.swap(*serviceLog_);
    }
    for (const std::string& line : lines) Debug::Log("Room service (in-process): " + line);
  }
  std::vector<std::function<void()>> deferred;
  deferred.swap(deferred_);
  for (auto& call : deferred) call();

  if (!host_) return;
  ENetEvent event;
  while (host_ && enet_host_service(host_, &event, 0) > 0) HandleEvent(event);

  Clock::time_point now = Clock::now();
  if ((phase_ == Phase::Connecting || phase_ == Phase::Greeting) && peer_ && now >= connectDeadline_) {
    OnConnectTimeout();
  }
  if (IsConnected() && peer_ && now >= nextPing_) {
    nextPing_ = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings_.pingIntervalSeconds));
    Send(Ping{.clientTimeMs = NowMs()});
  }
  if (phase_ == Phase::InRoom && settings_.sendRate > 0 && now >= nextStream_) {
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / settings_.sendRate));
    nextStream_ = std::max(nextStream_ + period, now);
    std::vector<int32_t> ids;
    for (const auto& [id, writer] : writers_) ids.push_back(id);
    for (int32_t id : ids) {
      auto it = writers_.find(id);
      if (it == writers_.end()) continue;
      Args values;
      auto writer = it->second;  // the writer may remove itself
      if (writer(values)) SendState(id, values);
    }
  }
  if (host_) enet_host_flush(host_);
}

}  // namespace qf
