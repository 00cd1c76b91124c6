// RedisRoomDirectory: the room directory kept in Redis, shared by every room-service process of a
// region. Keys (prefix qf:rooms:):
//   room:<name>       hash: app, proc, addr, players, active, max, visible, open — expires 60 s
//                     after its process last announced itself, so a crashed process's rooms go away
//   joinable:<app>    set of room names a random join may take
//   proc:<id>         hash: addr, rooms, peers — the process's load; expires 15 s after its last heartbeat
// A process claims a room name with HSETNX, so two processes never host rooms of the same name.
// Synchronous hiredis calls on the relay's thread; a lost connection is re-opened on the next call.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/net/relay/room_directory.h"
#include "platform/net/relay/service_log.h"

struct redisContext;
struct redisReply;

namespace qf::rooms {

struct RedisTarget {
  std::string host;        // TCP host, or empty for a Unix socket
  int port = 6379;
  std::string socketPath;  // Unix socket
  int database = 0;
};

// "redis://host[:port][/db]" or "unix:/path/to/redis.sock". nullopt with a reason when malformed.
std::optional<RedisTarget> ParseRedisTarget(const std::string& text, std::string* error);

class RedisRoomDirectory final : public net::RoomDirectory {
 public:
  explicit RedisRoomDirectory(RedisTarget target, net::LogFunction log = {});
  ~RedisRoomDirectory() override;

  // Opens the connection; false with the reason when Redis does not answer.
  bool Connect(std::string* error);

  bool Announce(const std::string& processId, const std::string& address, int rooms, int peers) override;
  bool Claim(const net::DirectoryRoom& room) override;
  void Update(const net::DirectoryRoom& room) override;
  void Remove(const std::string& name) override;
  std::optional<net::DirectoryRoom> Find(const std::string& name) override;
  std::optional<net::DirectoryRoom> FindJoinable(const std::string& appVersion,
                                                 const std::string& exceptProcess) override;
  void Withdraw(const std::string& processId) override;

 private:
  redisReply* Command(const char* format, ...);
  bool Ready();
  void WriteRoom(const net::DirectoryRoom& room);
  std::optional<net::DirectoryRoom> ReadRoom(const std::string& name);
  bool ProcessAlive(const std::string& processId);

  RedisTarget target_;
  net::LogFunction log_;
  redisContext* context_ = nullptr;
  bool reportedDown_ = false;
  std::map<std::string, std::string> ownRooms_;  // name → application version, rooms this process hosts
};

}  // namespace qf::rooms
