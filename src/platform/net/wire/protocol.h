// The room service's wire protocol: the message kinds, the protocol version, the two ENet channels
// and the limits both ends enforce. The list of kinds is append-only: a new kind gets the next
// number at the end, no kind is ever renumbered or reused, so older peers keep understanding the
// kinds they know. A change to an existing message's layout bumps kProtocolVersion.
//
// Every packet is a 4-byte header followed by the payload:
//   [u8 protocol version][u8 message kind][u16 payload length, little-endian][payload]
// The decoder checks the version, the kind, that the length matches the packet exactly and every
// field's bounds before anything is read (wire/codec.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qf::net {

inline constexpr uint8_t kProtocolVersion = 1;
inline constexpr size_t kHeaderSize = 4;
// Largest whole packet (header included) either end accepts; anything longer closes its sender.
inline constexpr size_t kMaxMessageSize = 4096;
inline constexpr size_t kMaxTextLength = 512;      // one text argument or name, in bytes
inline constexpr size_t kMaxNameLength = 64;       // application version, user id, room and template names
inline constexpr size_t kMaxArgs = 16;             // arguments of one call or state
inline constexpr size_t kMaxListEntries = 64;      // players or objects listed in one room snapshot

// ENet channels. Calls and room events are reliable and ordered; the state stream is unreliable
// and sequenced (ENet drops late packets, the receivers also drop states older than the last).
enum Channel : uint8_t { kReliableChannel = 0, kStateChannel = 1, kChannelCount = 2 };

enum class MessageKind : uint8_t {
  Hello = 1,            // client → service: application version, user id (empty: the service picks one)
  Welcome = 2,          // service → client: the user id of this connection
  JoinRandom = 3,       // client → service: join a random open visible room
  CreateRoom = 4,       // client → service: create a room (empty name: the service picks a unique one)
  JoinRoom = 5,         // client → service: join a room by name
  Rejoin = 6,           // client → service: come back to a room as the same player, with its token
  LeaveRoom = 7,        // client → service: leave, optionally keeping the place to come back
  SetRoomFlags = 8,     // client → service: the current room's visible and open flags
  Call = 9,             // client → service: a remote call for the other players of the room
  CallFrom = 10,        // service → client: a remote call from another player
  CreateObject = 11,    // client → service: a networked object this player owns
  ObjectCreated = 12,   // service → client: another player's networked object
  RemoveObject = 13,    // client → service: remove one of this player's objects
  ObjectRemoved = 14,   // service → client: an object is gone
  State = 15,           // both ways on the state channel: one object's latest state
  Ping = 16,            // client → service: a time stamp to echo
  Pong = 17,            // service → client: the echoed time stamp
  RoomJoined = 18,      // service → client: the room joined (or created), its players and objects
  OperationFailed = 19, // service → client: a join, create or rejoin request was refused
  RoomLeft = 20,        // service → client: the leave request is done
  PlayerEntered = 21,   // service → client: a player entered (or came back to) the room
  PlayerLeft = 22,      // service → client: a player left, or dropped and may come back
  Redirect = 23,        // service → client: the room is hosted by another service process
  Closing = 24,         // service → client: the service is closing this connection, and why
};
inline constexpr uint8_t kLastMessageKind = 24;

// Why a connection was closed; also the ENet disconnect data.
enum class CloseReason : uint32_t {
  None = 0,
  Malformed = 1,         // a message failed its checks
  TooLarge = 2,          // a message was longer than kMaxMessageSize
  RateLimited = 3,       // more messages per second than allowed
  QueueFull = 4,         // too much data waiting to be delivered to this peer
  HelloTimeout = 5,      // no hello within the allowed time
  BadVersion = 6,        // hello without a usable application version
  OutOfRoom = 7,         // a room message while in no room, or for someone else's object
  Replaced = 8,          // the same player rejoined from a new connection
  ShuttingDown = 9,      // the service is stopping
  ClientLeft = 10,       // the client disconnected on purpose
};

const char* CloseReasonText(CloseReason reason);

// Why a join, create or rejoin request failed (OperationFailed.code).
enum class FailureCode : int32_t {
  NoRoomFound = 1,   // no open visible room with a free place (random join)
  NameTaken = 2,     // create: a room of that name exists
  NotFound = 3,      // join/rejoin: no such room for this application version
  Full = 4,          // join: no free place
  Closed = 5,        // join: the room is closed
  BadToken = 6,      // rejoin: no place for this player, or the token does not match
  AlreadyInRoom = 7, // join/create while in a room
  BadRequest = 8,    // a value out of range (for example more players than the service allows)
};

}  // namespace qf::net
