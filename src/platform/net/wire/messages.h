// One struct per message kind (wire/protocol.h). Each lists its fields once, in wire order, in
// Visit(); the codec walks that list to write and to read, so encoder and decoder cannot drift
// apart. Texts carry their own length bound; lists carry their own entry bound.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/wire/protocol.h"
#include "platform/net/wire/value.h"

namespace qf::net {


#define QF_MESSAGE(Name) static constexpr MessageKind kKind = MessageKind::Name

struct Hello {
  QF_MESSAGE(Hello);
  std::string appVersion;
  std::string userId;
  template <class V> void Visit(V& v) { v.Text(appVersion, kMaxNameLength); v.Text(userId, kMaxNameLength); }
};

struct Welcome {
  QF_MESSAGE(Welcome);
  std::string userId;
  template <class V> void Visit(V& v) { v.Text(userId, kMaxNameLength); }
};

struct JoinRandom {
  QF_MESSAGE(JoinRandom);
  template <class V> void Visit(V&) {}
};

struct CreateRoom {
  QF_MESSAGE(CreateRoom);
  std::string name;
  int32_t maxPlayers = 2;
  bool visible = true;
  bool open = true;
  template <class V> void Visit(V& v) {
    v.Text(name, kMaxNameLength); v.Int(maxPlayers); v.Bool(visible); v.Bool(open);
  }
};

struct JoinRoom {
  QF_MESSAGE(JoinRoom);
  std::string name;
  template <class V> void Visit(V& v) { v.Text(name, kMaxNameLength); }
};

struct Rejoin {
  QF_MESSAGE(Rejoin);
  std::string name;
  std::string token;
  template <class V> void Visit(V& v) { v.Text(name, kMaxNameLength); v.Text(token, kMaxNameLength); }
};

struct LeaveRoom {
  QF_MESSAGE(LeaveRoom);
  bool mayComeBack = false;
  template <class V> void Visit(V& v) { v.Bool(mayComeBack); }
};

struct SetRoomFlags {
  QF_MESSAGE(SetRoomFlags);
  bool visible = true;
  bool open = true;
  template <class V> void Visit(V& v) { v.Bool(visible); v.Bool(open); }
};

struct Call {
  QF_MESSAGE(Call);
  int32_t viewId = 0;
  std::string method;
  Args args;
  template <class V> void Visit(V& v) { v.Int(viewId); v.Text(method, kMaxNameLength); v.ArgList(args); }
};

struct CallFrom {
  QF_MESSAGE(CallFrom);
  int32_t senderActor = 0;
  int32_t viewId = 0;
  std::string method;
  Args args;
  template <class V> void Visit(V& v) {
    v.Int(senderActor); v.Int(viewId); v.Text(method, kMaxNameLength); v.ArgList(args);
  }
};

// A networked object as the room knows it.
struct ObjectInfo {
  int32_t objectId = 0;  // (owner actor << 16) | the owner's own counter
  int32_t ownerActor = 0;
  std::string templateName;
  NetVector position;
  NetRotation rotation;
  template <class V> void Visit(V& v) {
    v.Int(objectId); v.Int(ownerActor); v.Text(templateName, kMaxNameLength);
    v.Vector(position); v.Rotation(rotation);
  }
};

struct CreateObject {
  QF_MESSAGE(CreateObject);
  int32_t objectId = 0;
  std::string templateName;
  NetVector position;
  NetRotation rotation;
  template <class V> void Visit(V& v) {
    v.Int(objectId); v.Text(templateName, kMaxNameLength); v.Vector(position); v.Rotation(rotation);
  }
};

struct ObjectCreated {
  QF_MESSAGE(ObjectCreated);
  ObjectInfo object;
  template <class V> void Visit(V& v) { object.Visit(v); }
};

struct RemoveObject {
  QF_MESSAGE(RemoveObject);
  int32_t objectId = 0;
  template <class V> void Visit(V& v) { v.Int(objectId); }
};

struct ObjectRemoved {
  QF_MESSAGE(ObjectRemoved);
  int32_t objectId = 0;
  template <class V> void Visit(V& v) { v.Int(objectId); }
};

struct State {
  QF_MESSAGE(State);
  int32_t objectId = 0;
  uint32_t sequence = 0;
  Args values;
  template <class V> void Visit(V& v) { v.Int(objectId); v.UInt(sequence); v.ArgList(values); }
};

struct Ping {
  QF_MESSAGE(Ping);
  uint32_t clientTimeMs = 0;
  template <class V> void Visit(V& v) { v.UInt(clientTimeMs); }
};

struct Pong {
  QF_MESSAGE(Pong);
  uint32_t clientTimeMs = 0;
  template <class V> void Visit(V& v) { v.UInt(clientTimeMs); }
};

struct PlayerInfo {
  int32_t actor = 0;
  std::string userId;
  bool active = true;  // false while the player is away and may come back
  template <class V> void Visit(V& v) { v.Int(actor); v.Text(userId, kMaxNameLength); v.Bool(active); }
};

struct RoomJoined {
  QF_MESSAGE(RoomJoined);
  std::string roomName;
  int32_t actor = 0;       // this player's number in the room
  std::string token;       // proves this player on a rejoin; never shown or logged
  int32_t maxPlayers = 0;
  bool created = false;    // this player created the room
  bool visible = true;
  bool open = true;
  std::vector<PlayerInfo> players;   // everyone in the room, this player included
  std::vector<ObjectInfo> objects;   // networked objects already in the room
  template <class V> void Visit(V& v) {
    v.Text(roomName, kMaxNameLength); v.Int(actor); v.Text(token, kMaxNameLength); v.Int(maxPlayers);
    v.Bool(created); v.Bool(visible); v.Bool(open); v.List(players); v.List(objects);
  }
};

struct OperationFailed {
  QF_MESSAGE(OperationFailed);
  uint8_t operation = 0;   // the MessageKind of the refused request
  int32_t code = 0;        // FailureCode
  std::string message;
  template <class V> void Visit(V& v) { v.Byte(operation); v.Int(code); v.Text(message, kMaxTextLength); }
};

struct RoomLeft {
  QF_MESSAGE(RoomLeft);
  template <class V> void Visit(V&) {}
};

struct PlayerEntered {
  QF_MESSAGE(PlayerEntered);
  PlayerInfo player;
  bool returned = false;  // the player came back after dropping out
  template <class V> void Visit(V& v) { player.Visit(v); v.Bool(returned); }
};

struct PlayerLeft {
  QF_MESSAGE(PlayerLeft);
  int32_t actor = 0;
  bool mayComeBack = false;
  template <class V> void Visit(V& v) { v.Int(actor); v.Bool(mayComeBack); }
};

struct Redirect {
  QF_MESSAGE(Redirect);
  uint8_t operation = 0;  // the MessageKind the client asked for (JoinRandom, JoinRoom or Rejoin)
  std::string roomName;
  std::string host;
  int32_t port = 0;
  template <class V> void Visit(V& v) {
    v.Byte(operation); v.Text(roomName, kMaxNameLength); v.Text(host, kMaxNameLength); v.Int(port);
  }
};

struct Closing {
  QF_MESSAGE(Closing);
  uint32_t reason = 0;  // CloseReason
  template <class V> void Visit(V& v) { v.UInt(reason); }
};

#undef QF_MESSAGE

// Every message, in kind order (the variant index is kind - 1).
using Message = std::variant<Hello, Welcome, JoinRandom, CreateRoom, JoinRoom, Rejoin, LeaveRoom, SetRoomFlags,
                             Call, CallFrom, CreateObject, ObjectCreated, RemoveObject, ObjectRemoved, State, Ping,
                             Pong, RoomJoined, OperationFailed, RoomLeft, PlayerEntered, PlayerLeft, Redirect,
                             Closing>;
static_assert(std::variant_size_v<Message> == kLastMessageKind);

}  // namespace qf::net
