// The room relay: connections, rooms, members, networked objects, limits and the directory.
#include "platform/net/relay/room_service.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/net/relay/memory_directory.h"
#include "platform/net/relay/secure_random.h"
#include "platform/net/wire/codec.h"

namespace qf::net {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void DefaultLog(LogLevel level, const std::string& line) {
  const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
  std::fprintf(stderr, "[%s] %s\n", tag, line.c_str());
}

// Counts the bytes of packets not yet released by ENet (sent unreliable, or acknowledged reliable).
void ReleaseQueuedBytes(ENetPacket* packet) {
  // The pointer leads to the peer slot's entry in Impl::queued, so that vector must outlive the
  // packets. ENet runs this callback from enet_packet_destroy too, which is how a failed send
  // gives its bytes back.
  if (packet->userData) *static_cast<size_t*>(packet->userData) -= packet->dataLength;
}

// The address stays "?" if ENet cannot write the IP as text, so a log line can still be made.
std::string AddressText(const ENetAddress& address) {
  char ip[64] = "?";
  enet_address_get_host_ip(&address, ip, sizeof ip);
  return std::string(ip) + ":" + std::to_string(address.port);
}

}  // namespace

struct Room;

// One ENet connection, from OnConnect until Forget. It stays allocated while closing, so a handler
// may still hold its reference after Close.
struct Peer {
  ENetPeer* enet = nullptr;
  std::string address;
  Clock::time_point connectedAt;
  bool greeted = false;
  bool closing = false;
  bool overQueue = false;  // closed once the current event is handled
  // Set by Close. Sweep frees the slot once this is more than two seconds old.
  Clock::time_point closingSince;
  std::string appVersion;
  std::string userId;
  // Room and actor are set and cleared together, and the Member with that actor points back
  // through its peer field. Enter, OnRejoin and Depart each change both ends; a change to one end
  // alone would leave a dangling pointer when the peer or the room goes.
  Room* room = nullptr;
  int actor = 0;
  // The message allowance: OnReceive refills it with elapsed time up to messageBurst and takes one
  // for each message.
  double tokens = 0;
  Clock::time_point refilledAt;
  Clock::time_point heardAt;  // the last message from this peer
};

// A place in a room. It can outlast its connection, which is why it has its own copy of the user
// id.
struct Member {
  int actor = 0;
  std::string userId;
  // Proof of ownership for coming back to this place. It is drawn in Enter and replaced at each
  // successful rejoin.
  std::string token;
  Peer* peer = nullptr;  // null while away
  Clock::time_point awaySince;
  // How many live objects the player has created, checked against maxObjectsPerPlayer.
  // OnCreateObject and OnRemoveObject keep it in step with Room::objects.
  int objects = 0;
};

struct NetObject {
  ObjectInfo info;
  uint32_t lastSequence = 0;
  // Tells a first state from a repeated one. Without it a first state with sequence 0 would
  // compare equal to the initial lastSequence and be dropped.
  bool anyState = false;
};

struct Room {
  std::string name;
  std::string appVersion;
  int maxPlayers = 2;
  bool visible = true;
  bool open = true;
  // Numbers only go up and are not reused within a room. Object ids carry the actor in their upper
  // bits, so a newcomer cannot collide with ids made by a player who left. Starting at 1 also lets
  // ExpireAway use a negative actor as a mark.
  int nextActor = 1;
  std::vector<Member> members;
  std::map<int32_t, NetObject> objects;

  // Counts members with a live connection; members.size() also counts those away.
  int active() const {
    int n = 0;
    for (const Member& m : members) n += m.peer != nullptr;
    return n;
  }
  // The same rule as DirectoryRoom::Joinable, worked out from the live members. Held places count
  // as taken: with maxPlayers 2, one player present and one away, the size is 2 and the room is
  // not offered.
  bool Joinable() const { return visible && open && active() > 0 && static_cast<int>(members.size()) < maxPlayers; }
  // The pointer goes into the members vector, so it is valid only until a member is added or
  // erased.
  Member* Find(int actor) {
    for (Member& m : members)
      if (m.actor == actor) return &m;
    return nullptr;
  }
};

// All state of the service. Apart from the atomic counters it has no locking, so it belongs to the
// thread that calls Poll or Run.
struct RoomService::Impl {
  RoomServiceOptions options;
  std::shared_ptr<RoomDirectory> directory;
  // Drawn anew for each instance. It marks this service's entries in the directory, so that joins
  // are not redirected back to the process that asked.
  std::string processId = RandomHex(6);
  std::string advertised;
  ENetHost* host = nullptr;
  uint16_t boundPort = 0;
  // Sized once in Start and not resized while the host lives, because packets in flight keep
  // pointers to its elements.
  std::vector<size_t> queued;  // per ENet peer slot, bytes waiting (see ReleaseQueuedBytes)
  std::unordered_map<ENetPeer*, std::unique_ptr<Peer>> peers;
  std::unordered_map<std::string, std::unique_ptr<Room>> rooms;
  // An index over rooms that saves OnJoinRandom from scanning them all. Changed keeps it current,
  // and RemoveIfEmpty takes a room out before freeing it, since the pointers do not own anything.
  std::map<std::string, std::set<Room*>> joinable;  // by application version
  // The number of members without a peer across all rooms. Depart raises it, OnRejoin and
  // ExpireAway lower it, and at zero ExpireAway has nothing to scan for.
  size_t awayMembers = 0;
  std::vector<uint8_t> scratch;
  std::vector<Peer*> overQueue;
  // Read once per event in Poll, so that everything done for one event shares the same time.
  Clock::time_point now = Clock::now();
  Clock::time_point nextSweep, nextStats, nextHeartbeat;

  // Atomic because stats() may read them from another thread. roomCount and peerCount mirror the
  // map sizes, which cannot be read while the relay thread changes the maps.
  std::atomic<uint64_t> roomCount{0}, peerCount{0}, messagesIn{0}, messagesOut{0}, bytesIn{0}, bytesOut{0},
      peersClosed{0};
  RoomServiceStats lastStats;

  void Log(LogLevel level, const std::string& line) { options.log ? options.log(level, line) : DefaultLog(level, line); }
  void Info(const std::string& line) { Log(LogLevel::Info, line); }

  // ---- sending ----

  size_t& QueuedFor(const Peer& p) { return queued[static_cast<size_t>(p.enet - host->peers)]; }

  // The single way out for data. ENet copies the bytes into the packet, so the caller may reuse or
  // free its buffer at once. A peer being closed gets nothing more.
  void SendRaw(Peer& p, const uint8_t* data, size_t size, uint8_t channel) {
    if (p.closing) return;
    ENetPacket* packet =
        enet_packet_create(data, size, channel == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return;
    // The bytes are counted before the send so that both outcomes balance: ENet's later release or
    // the destroy below subtracts the same length through the callback.
    size_t& counter = QueuedFor(p);
    packet->userData = &counter;
    packet->freeCallback = ReleaseQueuedBytes;
    counter += size;
    // A refused packet still belongs to the caller and must be destroyed here.
    if (enet_peer_send(p.enet, channel, packet) != 0) {
      enet_packet_destroy(packet);
      return;
    }
    ++messagesOut;
    bytesOut += size;
    // Closing here could change the room being sent to; the close waits for the event's end.
    if (counter > options.maxQueuedBytes && !p.overQueue) {
      // The flag keeps a peer from being listed twice, however many more messages go to it during
      // the same event.
      p.overQueue = true;
      overQueue.push_back(&p);
    }
  }

  template <class T>
  void Send(Peer& p, const T& message, uint8_t channel = kReliableChannel) {
    if (!Encode(message, scratch)) {
      Log(LogLevel::Error, "could not encode a message for " + p.address);
      return;
    }
    SendRaw(p, scratch.data(), scratch.size(), channel);
  }

  // To every present member of the room except the one given.
  template <class T>
  void SendToOthers(Room& room, int exceptActor, const T& message, uint8_t channel = kReliableChannel) {
    // Encoded once, then the same bytes go to each receiver.
    if (!Encode(message, scratch)) return;
    RelayToOthers(room, exceptActor, scratch.data(), scratch.size(), channel);
  }

  // SendRaw only marks a slow receiver and does not close it, so the members vector cannot change
  // during this loop.
  void RelayToOthers(Room& room, int exceptActor, const uint8_t* data, size_t size, uint8_t channel) {
    for (Member& m : room.members)
      if (m.actor != exceptActor && m.peer) SendRaw(*m.peer, data, size, channel);
  }

  void Fail(Peer& p, MessageKind operation, FailureCode code, const std::string& message) {
    Send(p, OperationFailed{.operation = static_cast<uint8_t>(operation), .code = static_cast<int32_t>(code),
                            .message = message});
  }

  // Tells the peer why, then disconnects it once what is queued has gone.
  void Close(Peer& p, CloseReason reason) {
    // May be called again for the same peer; later calls do nothing. A first call can remove the
    // peer from its room and free that room, so callers must not touch the room afterwards.
    if (p.closing) return;
    // Must come before closing is set, because SendRaw drops whatever is meant for a closing peer.
    Send(p, Closing{.reason = static_cast<uint32_t>(reason)});
    p.closing = true;
    p.closingSince = now;
    // A replaced connection and a shutdown are normal events, so they are neither logged as
    // warnings nor counted in peersClosed.
    if (reason != CloseReason::Replaced && reason != CloseReason::ShuttingDown) {
      ++peersClosed;
      Log(LogLevel::Warning, "closing " + p.address + (p.userId.empty() ? "" : " (" + p.userId + ")") + ": " +
                                 CloseReasonText(reason));
    }
    // A slow link may come back; a peer that broke the protocol leaves its place for good.
    if (p.room) Depart(p, /*mayComeBack=*/reason == CloseReason::QueueFull, /*announce=*/true);
    // ENet reports a disconnect event once this completes, and Forget then frees the Peer. If the
    // other side stays mute, Sweep does it.
    enet_peer_disconnect_later(p.enet, static_cast<uint32_t>(reason));
  }

  // ---- rooms ----

  DirectoryRoom Entry(const Room& room) const {
    return DirectoryRoom{.name = room.name, .appVersion = room.appVersion, .processId = processId,
                         .address = advertised, .players = static_cast<int>(room.members.size()),
                         .activePlayers = room.active(), .maxPlayers = room.maxPlayers, .visible = room.visible,
                         .open = room.open};
  }

  // To be called after a change of members, presence or flags. It brings the local index and the
  // shared directory in line with the room; skipping it would leave random joins working from old
  // data.
  void Changed(Room& room) {
    auto& set = joinable[room.appVersion];
    if (room.Joinable()) set.insert(&room); else set.erase(&room);
    directory->Update(Entry(room));
  }

  PlayerInfo InfoOf(const Member& m) const { return PlayerInfo{.actor = m.actor, .userId = m.userId, .active = m.peer != nullptr}; }

  // Sends the room as it is now, the receiver included, so the member must already be in place.
  // Both a first entry and a rejoin use it.
  void SendJoined(Peer& p, Room& room, Member& m, bool created) {
    RoomJoined joined{.roomName = room.name, .actor = m.actor, .token = m.token, .maxPlayers = room.maxPlayers,
                      .created = created, .visible = room.visible, .open = room.open};
    for (const Member& other : room.members) joined.players.push_back(InfoOf(other));
    for (const auto& [id, object] : room.objects) {
      // Bounds the list before the first attempt to encode it.
      if (joined.objects.size() == kMaxListEntries) break;
      joined.objects.push_back(object.info);
    }
    // The snapshot must fit one message: objects beyond what fits are left out (and said so).
    size_t listed = joined.objects.size();
    while (!Encode(joined, scratch) && !joined.objects.empty()) joined.objects.pop_back();
    if (joined.objects.size() < listed)
      Log(LogLevel::Warning, "room " + room.name + ": " + std::to_string(listed - joined.objects.size()) +
                                 " objects left out of a join snapshot");
    Send(p, joined);
  }

  // Puts a peer into a room whose capacity the caller has checked. The newcomer gets its snapshot
  // first, then the others hear of it, and last the index and directory are updated. The snapshot
  // therefore reaches the newcomer before later room traffic on the same reliable channel.
  void Enter(Peer& p, Room& room, bool created) {
    Member m{.actor = room.nextActor++, .userId = p.userId, .token = RandomHex(16), .peer = &p};
    room.members.push_back(m);
    p.room = &room;
    p.actor = m.actor;
    SendJoined(p, room, room.members.back(), created);
    SendToOthers(room, m.actor, PlayerEntered{.player = InfoOf(m), .returned = false});
    Changed(room);
    if (!created) Info(p.userId + " joined room " + room.name + " as player " + std::to_string(m.actor));
  }

  // Erases while iterating, going on from the iterator that erase returns. Removals are announced
  // one object at a time.
  void RemoveObjectsOf(Room& room, int actor) {
    for (auto it = room.objects.begin(); it != room.objects.end();) {
      if (it->second.info.ownerActor == actor) {
        SendToOthers(room, actor, ObjectRemoved{.objectId = it->first});
        it = room.objects.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The peer leaves its room: for good, or keeping its place for the rejoin window.
  void Depart(Peer& p, bool mayComeBack, bool announce) {
    // The reference is taken before the peer's link is cleared. RemoveIfEmpty at the end may free
    // the room, so neither this reference nor a caller's may be used after Depart.
    Room& room = *p.room;
    Member* m = room.Find(p.actor);
    p.room = nullptr;
    p.actor = 0;
    if (!m) return;
    // Copied because erasing from the members vector below invalidates m.
    int actor = m->actor;
    // With a window of zero or less no place is held, and even a plain connection drop counts as
    // leaving for good.
    if (mayComeBack && options.rejoinWindowSeconds > 0) {
      // The place, its token and its objects stay. Only the connection is cut, and the time noted
      // here starts the rejoin window.
      m->peer = nullptr;
      m->awaySince = now;
      ++awayMembers;
      Info(m->userId + " dropped from room " + room.name + ", may come back for " +
           std::to_string(static_cast<int>(options.rejoinWindowSeconds)) + " s");
      if (announce) SendToOthers(room, actor, PlayerLeft{.actor = actor, .mayComeBack = true});
    } else {
      Info(m->userId + " left room " + room.name);
      // Erased before the messages go out, so the room already has its new membership when the
      // others are told.
      std::erase_if(room.members, [actor](const Member& x) { return x.actor == actor; });
      SendToOthers(room, actor, PlayerLeft{.actor = actor, .mayComeBack = false});
      RemoveObjectsOf(room, actor);
    }
    RemoveIfEmpty(room);
  }

  // Members who are away keep a room alive: with everyone gone but one place held, it is updated
  // as not joinable and stays until that place expires or is taken up again.
  void RemoveIfEmpty(Room& room) {
    if (!room.members.empty()) {
      Changed(room);
      return;
    }
    Info("room " + room.name + " removed");
    // The index holds raw pointers, so this has to happen before the erase from rooms frees the
    // Room.
    joinable[room.appVersion].erase(&room);
    directory->Remove(room.name);
    rooms.erase(room.name);
    roomCount = rooms.size();
  }

  // Works in phases because RemoveIfEmpty erases from rooms, which must not happen while that map
  // is being iterated. First expired members are marked, then they are removed and announced, and
  // finally empty rooms go.
  void ExpireAway() {
    if (awayMembers == 0) return;
    std::vector<Room*> touched;
    for (auto& [name, room] : rooms) {
      for (Member& m : room->members) {
        if (m.peer || Seconds(now - m.awaySince) < options.rejoinWindowSeconds) continue;
        // Actors start at 1, so a negative number cannot be mistaken for a real one. The original
        // number is recovered by negating again.
        m.actor = -m.actor;  // marked for removal below
        touched.push_back(room.get());
      }
    }
    // If players 1 and 2 of one room expire together, the room is listed twice. The first turn
    // finds both and removes them; the second finds no marks and does nothing.
    for (Room* room : touched) {
      std::vector<int> gone;
      for (const Member& m : room->members)
        if (m.actor < 0) gone.push_back(-m.actor);
      std::erase_if(room->members, [](const Member& m) { return m.actor < 0; });
      for (int actor : gone) {
        --awayMembers;
        Info("player " + std::to_string(actor) + " of room " + room->name + " did not come back in time");
        SendToOthers(*room, actor, PlayerLeft{.actor = actor, .mayComeBack = false});
        RemoveObjectsOf(*room, actor);
      }
    }
    // A room may appear twice in touched; remove each once.
    std::set<Room*> unique(touched.begin(), touched.end());
    for (Room* room : unique) RemoveIfEmpty(*room);
  }

  void Redirect(Peer& p, MessageKind operation, const DirectoryRoom& entry) {
    // Splits at the last colon, so "relay-a:7000" gives host "relay-a" and port 7000, and a host
    // that has colons itself stays whole.
    size_t colon = entry.address.rfind(':');
    if (colon == std::string::npos) {
      Fail(p, operation, FailureCode::NotFound, "room host unknown");
      return;
    }
    // The namespace is spelled out because inside Impl the plain name means this method, not the
    // message type.
    Send(p, net::Redirect{.operation = static_cast<uint8_t>(operation), .roomName = entry.name,
                          .host = entry.address.substr(0, colon),
                          .port = std::atoi(entry.address.c_str() + colon + 1)});
    Info(p.userId + " sent to " + entry.address + " for room " + entry.name);
  }

  // A room of another application version is treated as absent, so clients of different versions
  // cannot meet even if they know the name.
  Room* LocalRoom(const std::string& name, const std::string& appVersion) {
    auto it = rooms.find(name);
    return it != rooms.end() && it->second->appVersion == appVersion ? it->second.get() : nullptr;
  }

  // ---- requests ----

  void OnHello(Peer& p, Hello& hello) {
    // The version decides which rooms the peer can see, so an empty one is refused before anything
    // is stored.
    if (hello.appVersion.empty()) return Close(p, CloseReason::BadVersion);
    p.greeted = true;
    p.appVersion = hello.appVersion;
    // A client that sent no id must keep the one it gets in Welcome and send it in its next hello,
    // because OnRejoin compares user ids.
    p.userId = hello.userId.empty() ? "u" + RandomHex(8) : hello.userId;
    Send(p, Welcome{.userId = p.userId});
  }

  // A joinable room is offered to a random join unless the joiner is already one of its members (a
  // phone back after a drop the service has not noticed yet would meet itself) or a player waiting
  // in it has gone quiet (a dropped phone the service has not timed out yet: clients ping every
  // second).
  bool Offerable(const Room& room, const Peer& joiner) const {
    // The id check covers members who are away too, so a random join does not put a player beside
    // their own held place. The quiet check looks only at members with a connection.
    for (const Member& m : room.members) {
      if (!joiner.userId.empty() && m.userId == joiner.userId) return false;
      if (m.peer && Seconds(now - m.peer->heardAt) > options.quietSeconds) return false;
    }
    return true;
  }

  void OnJoinRandom(Peer& p) {
    if (p.room) return Fail(p, MessageKind::JoinRandom, FailureCode::AlreadyInRoom, "already in a room");
    auto& set = joinable[p.appVersion];
    // Local rooms come first, in pointer order rather than at random. The first one that passes
    // Offerable is taken.
    for (Room* room : set)
      if (Offerable(*room, p)) return Enter(p, *room, false);
    // This process is excluded because its own joinable rooms have just been tried and turned
    // down.
    if (auto entry = directory->FindJoinable(p.appVersion, processId)) return Redirect(p, MessageKind::JoinRandom, *entry);
    Fail(p, MessageKind::JoinRandom, FailureCode::NoRoomFound, "no open room");
  }

  void OnCreate(Peer& p, CreateRoom& create) {
    if (p.room) return Fail(p, MessageKind::CreateRoom, FailureCode::AlreadyInRoom, "already in a room");
    // Zero asks for the largest size the service allows. Negative values and values above that
    // limit are refused just below.
    int maxPlayers = create.maxPlayers == 0 ? options.maxRoomPlayers : create.maxPlayers;
    if (maxPlayers < 1 || maxPlayers > options.maxRoomPlayers)
      return Fail(p, MessageKind::CreateRoom, FailureCode::BadRequest, "player count out of range");
    auto room = std::make_unique<Room>();
    room->appVersion = p.appVersion;
    room->maxPlayers = maxPlayers;
    room->visible = create.visible;
    room->open = create.open;
    bool claimed = false;
    // A generated name that is taken is drawn again, up to eight times. A name chosen by the
    // client gets one attempt, since trying it again would not change it.
    for (int attempt = 0; attempt < 8 && !claimed; ++attempt) {
      room->name = create.name.empty() ? RandomRoomName(8) : create.name;
      // The local check spares a directory call. Claim then settles the name among processes. The
      // room has no members yet, so its entry is not joinable until Enter reports the first one.
      claimed = !rooms.count(room->name) && directory->Claim(Entry(*room));
      if (!create.name.empty()) break;
    }
    if (!claimed) return Fail(p, MessageKind::CreateRoom, FailureCode::NameTaken, "a room of that name exists");
    // Taken before the pointer moves into the map; the Room itself stays where it is on the heap.
    Room& r = *room;
    rooms.emplace(r.name, std::move(room));
    roomCount = rooms.size();
    Info("room " + r.name + " created by " + p.userId + " (" + p.appVersion + ", at most " +
         std::to_string(r.maxPlayers) + " players)");
    Enter(p, r, true);
  }

  void OnJoin(Peer& p, JoinRoom& join) {
    if (p.room) return Fail(p, MessageKind::JoinRoom, FailureCode::AlreadyInRoom, "already in a room");
    // Joining by name does not look at visible, so an invisible room can still be entered by those
    // who know its name. Closed or full rooms are refused, and held places count towards full.
    if (Room* room = LocalRoom(join.name, p.appVersion)) {
      if (!room->open) return Fail(p, MessageKind::JoinRoom, FailureCode::Closed, "room closed");
      if (static_cast<int>(room->members.size()) >= room->maxPlayers)
        return Fail(p, MessageKind::JoinRoom, FailureCode::Full, "room full");
      return Enter(p, *room, false);
    }
    auto entry = directory->Find(join.name);
    if (entry && entry->appVersion == p.appVersion && entry->processId != processId)
      return Redirect(p, MessageKind::JoinRoom, *entry);
    Fail(p, MessageKind::JoinRoom, FailureCode::NotFound, "no such room");
  }

  // Gives a player the old place back under the same actor number, so object ownership still
  // holds. Neither open nor the player limit is checked, because the place was counted all along.
  void OnRejoin(Peer& p, Rejoin& rejoin) {
    if (p.room) return Fail(p, MessageKind::Rejoin, FailureCode::AlreadyInRoom, "already in a room");
    Room* room = LocalRoom(rejoin.name, p.appVersion);
    if (!room) {
      auto entry = directory->Find(rejoin.name);
      if (entry && entry->appVersion == p.appVersion && entry->processId != processId)
        return Redirect(p, MessageKind::Rejoin, *entry);
      return Fail(p, MessageKind::Rejoin, FailureCode::NotFound, "no such room");
    }
    Member* m = nullptr;
    // Both must match: the id alone comes from the client's hello, and only the token shows that
    // the place was given to this client.
    for (Member& candidate : room->members)
      if (candidate.userId == p.userId && SecretsEqual(candidate.token, rejoin.token)) m = &candidate;
    if (!m) {
      Log(LogLevel::Warning, "refused rejoin of " + p.userId + " to room " + room->name + ": no place for that token");
      return Fail(p, MessageKind::Rejoin, FailureCode::BadToken, "no place to come back to");
    }
    int actor = m->actor;
    if (m->peer) {
      // The old connection has not noticed it is gone yet: the new one takes the place.
      Peer& old = *m->peer;
      // The old connection is detached before Close. Otherwise Close would call Depart and remove
      // the very place being handed over.
      old.room = nullptr;
      old.actor = 0;
      m->peer = nullptr;
      Close(old, CloseReason::Replaced);
    } else {
      --awayMembers;
    }
    m = room->Find(actor);
    m->peer = &p;
    // The old token stops working here; the client learns the new one from the RoomJoined message
    // below.
    m->token = RandomHex(16);
    p.room = room;
    p.actor = actor;
    Info(p.userId + " rejoined room " + room->name + " as player " + std::to_string(actor));
    SendJoined(p, *room, *m, false);
    SendToOthers(*room, actor, PlayerEntered{.player = InfoOf(*m), .returned = true});
    Changed(*room);
  }

  // A peer outside any room still gets RoomLeft, so a repeated leave is answered like the first.
  void OnLeave(Peer& p, LeaveRoom& leave) {
    if (p.room) Depart(p, leave.mayComeBack, true);
    Send(p, RoomLeft{});
  }

  void OnFlags(Peer& p, SetRoomFlags& flags) {
    if (!p.room) return Close(p, CloseReason::OutOfRoom);
    Room& room = *p.room;
    // Repeating the current flags costs no directory update and no log line.
    if (room.visible == flags.visible && room.open == flags.open) return;
    room.visible = flags.visible;
    room.open = flags.open;
    Info("room " + room.name + (room.visible ? " visible" : " invisible") + (room.open ? ", open" : ", closed"));
    Changed(room);
  }

  void OnCall(Peer& p, Call& call) {
    if (!p.room) return Close(p, CloseReason::OutOfRoom);
    // The sender's number is filled in from the connection, not taken from the message. The
    // strings are moved out because the decoded message is not used again.
    SendToOthers(*p.room, p.actor,
                 CallFrom{.senderActor = p.actor, .viewId = call.viewId, .method = std::move(call.method),
                          .args = std::move(call.args)});
  }

  void OnCreateObject(Peer& p, CreateObject& create) {
    if (!p.room) return Close(p, CloseReason::OutOfRoom);
    Room& room = *p.room;
    // The upper 16 bits of an id must be its creator's actor and the lower 16 must not be zero.
    // Actor 3 may thus use 0x30001 to 0x3FFFF; 0x30000, 0x40001 or an id already in the room
    // closes the connection.
    if ((create.objectId >> 16) != p.actor || (create.objectId & 0xffff) == 0 || room.objects.count(create.objectId))
      return Close(p, CloseReason::Malformed);
    Member* m = room.Find(p.actor);
    if (m->objects >= options.maxObjectsPerPlayer) return Close(p, CloseReason::RateLimited);
    ++m->objects;
    NetObject& object = room.objects[create.objectId];
    object.info = ObjectInfo{.objectId = create.objectId, .ownerActor = p.actor,
                             .templateName = std::move(create.templateName), .position = create.position,
                             .rotation = create.rotation};
    SendToOthers(room, p.actor, ObjectCreated{.object = object.info});
  }

  void OnRemoveObject(Peer& p, RemoveObject& remove) {
    if (!p.room) return Close(p, CloseReason::OutOfRoom);
    Room& room = *p.room;
    auto it = room.objects.find(remove.objectId);
    if (it == room.objects.end() || it->second.info.ownerActor != p.actor) return;  // already gone
    room.objects.erase(it);
    // Gives the slot back, so the limit applies to objects alive at once and not to all ever
    // created.
    if (Member* m = room.Find(p.actor)) --m->objects;
    SendToOthers(room, p.actor, ObjectRemoved{.objectId = remove.objectId});
  }

  // States are unreliable and may arrive after a leave or a removal: those are dropped quietly.
  // A state for another player's object is forged and closes its sender.
  void OnState(Peer& p, const State& state, const uint8_t* data, size_t size) {
    if (!p.room) return;
    if ((state.objectId >> 16) != p.actor) return Close(p, CloseReason::OutOfRoom);
    auto it = p.room->objects.find(state.objectId);
    if (it == p.room->objects.end()) return;
    NetObject& object = it->second;
    // The signed difference keeps the order across wraparound. After 0xFFFFFFFF, sequence 1 gives
    // 2 and passes; after 10, sequence 9 gives -1 and a second 10 gives 0, and both are dropped.
    if (object.anyState && static_cast<int32_t>(state.sequence - object.lastSequence) <= 0) return;
    object.anyState = true;
    object.lastSequence = state.sequence;
    // Passes on the received bytes without encoding them again. The data still belongs to the
    // incoming packet, which HandleEvent destroys only after this returns.
    RelayToOthers(*p.room, p.actor, data, size, kStateChannel);
  }

  void OnReceive(Peer& p, const uint8_t* data, size_t size) {
    ++messagesIn;
    bytesIn += size;
    if (p.closing) return;
    // Set before the checks, so a message of any kind, pings included, counts as a sign of life
    // for Offerable and Sweep.
    p.heardAt = now;
    if (size > kMaxMessageSize) return Close(p, CloseReason::TooLarge);
    // With 50 messages per second and a burst of 100, half a second adds 25 tokens, and a long
    // pause adds no more than fills it to 100. At 0.4 tokens the next message brings it to -0.6
    // and closes the peer.
    p.tokens = std::min(options.messageBurst, p.tokens + Seconds(now - p.refilledAt) * options.messagesPerSecond);
    p.refilledAt = now;
    if ((p.tokens -= 1) < 0) return Close(p, CloseReason::RateLimited);
    DecodeResult decoded = Decode(data, size);
    if (!decoded.message) {
      Log(LogLevel::Warning, "bad message from " + p.address + ": " + DecodeErrorText(decoded.error));
      return Close(p, CloseReason::Malformed);
    }
    Message& message = *decoded.message;
    // Until the hello has been accepted no other message is allowed, so later handlers can rely on
    // appVersion and userId being set.
    if (!p.greeted) {
      if (auto* hello = std::get_if<Hello>(&message)) return OnHello(p, *hello);
      return Close(p, CloseReason::Malformed);
    }
    std::visit(
        [&](auto& m) {
          using T = std::decay_t<decltype(m)>;
          if constexpr (std::is_same_v<T, JoinRandom>) OnJoinRandom(p);
          else if constexpr (std::is_same_v<T, CreateRoom>) OnCreate(p, m);
          else if constexpr (std::is_same_v<T, JoinRoom>) OnJoin(p, m);
          else if constexpr (std::is_same_v<T, Rejoin>) OnRejoin(p, m);
          else if constexpr (std::is_same_v<T, LeaveRoom>) OnLeave(p, m);
          else if constexpr (std::is_same_v<T, SetRoomFlags>) OnFlags(p, m);
          else if constexpr (std::is_same_v<T, Call>) OnCall(p, m);
          else if constexpr (std::is_same_v<T, CreateObject>) OnCreateObject(p, m);
          else if constexpr (std::is_same_v<T, RemoveObject>) OnRemoveObject(p, m);
          else if constexpr (std::is_same_v<T, State>) OnState(p, m, data, size);
          else if constexpr (std::is_same_v<T, Ping>) Send(p, Pong{.clientTimeMs = m.clientTimeMs});
          else Close(p, CloseReason::Malformed);  // a second hello, or a kind only the service sends
        },
        message);
  }

  // ---- connections ----

  void OnConnect(ENetPeer* enet) {
    // The peer starts with a full allowance and with heardAt set to now. A zero heardAt would make
    // it look silent since the clock's epoch.
    auto p = std::make_unique<Peer>();
    p->enet = enet;
    p->address = AddressText(enet->address);
    p->connectedAt = now;
    p->heardAt = now;
    p->tokens = options.messageBurst;
    p->refilledAt = now;
    enet->data = p.get();
    // Zero keeps ENet's default retry limit. With reliable data unacknowledged, the connection is
    // given up after 5 to 10 seconds.
    enet_peer_timeout(enet, 0, 5000, 10000);
    peers.emplace(enet, std::move(p));
    peerCount = peers.size();
  }

  // Frees a Peer whose connection is gone. If it is still in a room its place is held, since a
  // lost connection may be only a drop; after Close the room is already cleared and nothing is
  // held.
  void Forget(ENetPeer* enet) {
    auto it = peers.find(enet);
    if (it == peers.end()) return;
    Peer& p = *it->second;
    if (p.room) Depart(p, true, true);
    // Without this, CloseOverQueue could later reach a freed Peer.
    std::erase(overQueue, &p);
    enet->data = nullptr;
    peers.erase(it);
    peerCount = peers.size();
  }

  void Sweep() {
    // Collected first because Forget erases from the map being iterated.
    std::vector<ENetPeer*> drop;
    for (auto& [enet, p] : peers) {
      if (!p->greeted && !p->closing && Seconds(now - p->connectedAt) >= options.helloTimeoutSeconds) {
        ++peersClosed;
        Log(LogLevel::Warning, "dropping " + p->address + ": no hello in time");
        drop.push_back(enet);
      } else if (p->greeted && !p->closing && options.silentSeconds > 0 &&
                 Seconds(now - p->heardAt) > options.silentSeconds) {
        // A stalled phone (app frozen, radio gone) may never be timed out by ENet while the room's
        // traffic keeps flowing to it: its opponent would wait for ever.
        Log(LogLevel::Warning, "dropping " + p->address + (p->userId.empty() ? "" : " (" + p->userId + ")") +
                                   ": silent for " + std::to_string(static_cast<int>(options.silentSeconds)) + " s");
        drop.push_back(enet);
      } else if (p->closing && Seconds(now - p->closingSince) > 2.0) {
        drop.push_back(enet);  // it does not acknowledge its close: let the slot go
      }
    }
    for (ENetPeer* enet : drop) {
      auto* p = static_cast<Peer*>(enet->data);
      // Worked out before Forget, which frees p.
      uint32_t reason = static_cast<uint32_t>(p->greeted || p->closing ? CloseReason::None : CloseReason::HelloTimeout);
      Forget(enet);
      // This form of disconnect raises no ENet event, so Forget has to be called by hand above.
      enet_peer_disconnect_now(enet, reason);
    }
    ExpireAway();
  }

  void PrintStats() {
    double interval = options.statsIntervalSeconds;
    RoomServiceStats s{.rooms = roomCount, .peers = peerCount, .messagesIn = messagesIn,
                       .messagesOut = messagesOut, .bytesIn = bytesIn, .bytesOut = bytesOut};
    // The change since the last report over the configured interval: 5000 now, 2000 before and 10
    // seconds give 300. PrintStats is reached only with an interval above zero, so the division
    // holds.
    auto rate = [&](uint64_t a, uint64_t b) { return std::to_string(static_cast<uint64_t>((a - b) / interval)); };
    Info("stats: rooms " + std::to_string(s.rooms) + ", peers " + std::to_string(s.peers) + ", messages/s in " +
         rate(s.messagesIn, lastStats.messagesIn) + " out " + rate(s.messagesOut, lastStats.messagesOut) +
         ", bytes/s in " + rate(s.bytesIn, lastStats.bytesIn) + " out " + rate(s.bytesOut, lastStats.bytesOut));
    lastStats = s;
  }

  void CloseOverQueue() {
    // Closing one peer sends messages to its room, which may push others over the limit. The loop
    // takes those as well, and ends because the overQueue flag lets each peer be listed only once.
    while (!overQueue.empty()) {
      Peer* p = overQueue.back();
      overQueue.pop_back();
      Close(*p, CloseReason::QueueFull);
    }
  }

  void HandleEvent(ENetEvent& ev) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: OnConnect(ev.peer); break;
      case ENET_EVENT_TYPE_RECEIVE:
        // The pointer is null once Forget has let the peer go; the packet is destroyed either way.
        if (auto* p = static_cast<Peer*>(ev.peer->data)) OnReceive(*p, ev.packet->data, ev.packet->dataLength);
        enet_packet_destroy(ev.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT: Forget(ev.peer); break;
      default: break;
    }
  }

  // Returns how many events were handled.
  int Poll(int timeoutMs) {
    if (!host) return 0;
    ENetEvent ev;
    now = Clock::now();
    int handled = 0;
    bool refilled = false;
    // Waits up to timeoutMs for a first event. The loop below then takes the ones already queued
    // without waiting; an error gives a negative value and ends it.
    int got = enet_host_service(host, &ev, static_cast<enet_uint32>(timeoutMs));
    while (got > 0) {
      now = Clock::now();
      ++handled;
      HandleEvent(ev);
      // Runs between events, when no handler is in the middle of a room's member list.
      CloseOverQueue();
      got = enet_host_check_events(host, &ev);
      if (got == 0 && !refilled) {
        // Take in once more whatever arrived meanwhile, so its answers leave with this pass.
        // Only once: each service call visits every peer.
        refilled = true;
        got = enet_host_service(host, &ev, 0);
      }
    }
    now = Clock::now();
    if (now >= nextSweep) {
      // Timeouts are therefore noticed about 100 ms late at most, plus the length of a Poll call.
      nextSweep = now + std::chrono::milliseconds(100);
      Sweep();
      CloseOverQueue();
    }
    if (options.statsIntervalSeconds > 0 && now >= nextStats) {
      // On the first pass there is no earlier report to compare with, so it only sets the time of
      // the next.
      if (nextStats != Clock::time_point{}) PrintStats();
      nextStats = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.statsIntervalSeconds));
    }
    if (now >= nextHeartbeat) {
      nextHeartbeat = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.heartbeatSeconds));
      // The default nextHeartbeat lies in the past, so the first Poll announces again right after
      // Start.
      directory->Announce(processId, advertised, static_cast<int>(rooms.size()), static_cast<int>(peers.size()));
    }
    // Sends the answers queued above now, instead of leaving them for the next service call.
    enet_host_flush(host);
    return handled;
  }
};

RoomService::RoomService(RoomServiceOptions options, std::shared_ptr<RoomDirectory> directory)
    : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  // Without a directory given, the service uses a private table in memory and so knows only its
  // own rooms.
  impl_->directory = directory ? std::move(directory) : std::make_shared<MemoryRoomDirectory>();
}

RoomService::~RoomService() { Shutdown(); }

bool RoomService::Start(std::string* error) {
  static std::once_flag once;
  // ENet's setup is global to the process, while several services may be started in it.
  std::call_once(once, [] { enet_initialize(); });
  Impl& d = *impl_;
  ENetAddress address{};
  address.port = d.options.port;
  if (d.options.bindAddress.empty() || d.options.bindAddress == "0.0.0.0") {
    address.host = ENET_HOST_ANY;
  } else if (enet_address_set_host_ip(&address, d.options.bindAddress.c_str()) != 0) {
    if (error) *error = "cannot use bind address " + d.options.bindAddress;
    return false;
  }
  // enet_host_create refuses counts above the protocol's maximum, so a larger setting is lowered
  // instead of making Start fail.
  int maxPeers = std::clamp(d.options.maxPeers, 1, static_cast<int>(ENET_PROTOCOL_MAXIMUM_PEER_ID));
  d.host = enet_host_create(&address, static_cast<size_t>(maxPeers), kChannelCount, 0, 0);
  if (!d.host) {
    if (error) *error = "cannot listen on " + d.options.bindAddress + ":" + std::to_string(d.options.port);
    return false;
  }
  // Headroom above our own limit so that an oversized message reaches the decoder and closes its
  // sender; ENet drops anything larger still.
  d.host->maximumPacketSize = kMaxMessageSize * 2;
  d.host->maximumWaitingData = 64 * 1024;
  d.host->duplicatePeers = static_cast<size_t>(std::max(1, d.options.maxPeersPerAddress));
  d.host->intercept = d.options.intercept;
  // Bursts from thousands of peers must not overflow the socket (the kernel caps the size).
  enet_socket_set_option(d.host->socket, ENET_SOCKOPT_RCVBUF, 4 * 1024 * 1024);
  enet_socket_set_option(d.host->socket, ENET_SOCKOPT_SNDBUF, 4 * 1024 * 1024);
  // Must follow the host's creation, as there is one counter for each slot ENet really has.
  d.queued.assign(d.host->peerCount, 0);
  ENetAddress bound{};
  // With port 0 the system picks one, so the real number is read back before it is advertised.
  enet_socket_get_address(d.host->socket, &bound);
  d.boundPort = bound.port;
  std::string advertiseHost = d.options.advertiseHost;
  // A wildcard address is no use to clients. Loopback takes its place, which works only on the
  // same machine, so services reached from elsewhere need advertiseHost.
  if (advertiseHost.empty())
    advertiseHost = address.host == ENET_HOST_ANY ? "127.0.0.1" : d.options.bindAddress;
  d.advertised = advertiseHost + ":" + std::to_string(d.boundPort);
  // A failure here does not stop the service: it is logged, and Poll repeats the announcement as a
  // heartbeat.
  if (!d.directory->Announce(d.processId, d.advertised, 0, 0))
    d.Log(LogLevel::Warning, "room directory unreachable; rooms are kept here only until it answers");
  d.Info("room service " + d.processId + " listening on " + d.options.bindAddress + ":" + std::to_string(d.boundPort));
  return true;
}

void RoomService::Poll(int timeoutMs) { impl_->Poll(timeoutMs); }

void RoomService::Run(const std::atomic<bool>& stop) {
  // Every ENet service pass visits every peer, whether it has traffic or not. Under load, passes
  // are spaced a little (0.25 µs per peer, at most 1 ms) so that more packets share one pass: the
  // per-pass cost then stays a bounded share of the CPU however many peers are connected, and a
  // lone pair (a few peers) is served at once.
  while (!stop.load(std::memory_order_relaxed)) {
    auto start = Clock::now();
    // An idle pass has already waited up to 10 ms inside ENet and needs no extra pause. That wait
    // also bounds how late stop is noticed when idle.
    if (impl_->Poll(10) == 0) continue;
    // 80 peers give 20 µs, which is not above the threshold below, so there is no sleep; 400 give
    // 100 µs, and from 4000 on it is 1 ms. Time spent in the pass counts, since the sleep runs
    // from its start.
    auto spacing = std::chrono::nanoseconds(std::min<int64_t>(250 * static_cast<int64_t>(impl_->peers.size()), 1000000));
    if (spacing > std::chrono::microseconds(20)) std::this_thread::sleep_until(start + spacing);
  }
  Shutdown();
}

// Does nothing without a host, so Run, the destructor and a caller may each call it. Peers are
// told and flushed first, then the directory entries are withdrawn, and the host is destroyed
// last.
void RoomService::Shutdown() {
  Impl& d = *impl_;
  if (!d.host) return;
  std::vector<Peer*> all;
  for (auto& [enet, p] : d.peers) all.push_back(p.get());
  for (Peer* p : all) d.Close(*p, CloseReason::ShuttingDown);
  enet_host_flush(d.host);
  d.directory->Withdraw(d.processId);
  for (auto& [enet, p] : d.peers) enet->data = nullptr;
  d.peers.clear();
  d.rooms.clear();
  d.joinable.clear();
  // Destroying the host releases packets still queued, and their callbacks write to Impl::queued,
  // which is still alive here.
  enet_host_destroy(d.host);
  d.host = nullptr;
  d.roomCount = 0;
  d.peerCount = 0;
}

uint16_t RoomService::port() const { return impl_->boundPort; }
const std::string& RoomService::processId() const { return impl_->processId; }

// Each counter is read on its own, so the values may come from slightly different moments while
// the relay is running.
RoomServiceStats RoomService::stats() const {
  const Impl& d = *impl_;
  return RoomServiceStats{.rooms = d.roomCount, .peers = d.peerCount, .messagesIn = d.messagesIn,
                          .messagesOut = d.messagesOut, .bytesIn = d.bytesIn, .bytesOut = d.bytesOut,
                          .peersClosed = d.peersClosed};
}

RoomServiceThread::~RoomServiceThread() { Stop(); }

bool RoomServiceThread::Start(RoomServiceOptions options, std::shared_ptr<RoomDirectory> directory,
                              std::string* error) {
  // A service still running is stopped first; assigning to a std::thread that is still joinable
  // would end the program.
  Stop();
  service_ = std::make_unique<RoomService>(std::move(options), std::move(directory));
  // Runs on the caller's thread, so a bind error is returned directly and the port is known before
  // the relay thread begins.
  if (!service_->Start(error)) {
    service_.reset();
    return false;
  }
  stop_ = false;
  thread_ = std::thread([this] { service_->Run(stop_); });
  return true;
}

void RoomServiceThread::Stop() {
  if (thread_.joinable()) {
    // Run sees the flag, shuts the service down on its own thread and returns. Only after the join
    // is the service destroyed, so the two threads do not use it at once.
    stop_ = true;
    thread_.join();
  }
  service_.reset();
}

}  // namespace qf::net
