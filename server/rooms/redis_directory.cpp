/*
 * Publishes this process's rooms in Redis and looks up rooms of any process there. Every request
 * goes through Command, which asks Ready for a connection, reconnecting if needed, and returns
 * null on failure; callers treat that as "not found" or "not done". Claim enters a room in
 * ownRooms_, and Update, Remove, Announce and Withdraw rely on that map to touch only rooms
 * claimed here. Announce has to be repeated within the expiry times below, or the process and then
 * its rooms drop out of the directory.
 */
#include "redis_directory.h"

#include <hiredis/hiredis.h>

#include <cstdarg>
#include <cstdlib>
#include <memory>

namespace qf::rooms {
namespace {

constexpr const char* kPrefix = "qf:rooms:";
constexpr int kRoomTtlSeconds = 60;
// Shorter than the room time on purpose of lookup: Find and FindJoinable check the process key
// too, so a dead process's rooms stop being offered after 15 seconds though their hashes may last
// 60.
constexpr int kProcessTtlSeconds = 15;

// Key("room", "abc") gives "qf:rooms:room:abc".
std::string Key(const char* kind, const std::string& name) { return std::string(kPrefix) + kind + ":" + name; }

struct ReplyDeleter {
  void operator()(redisReply* r) const { if (r) freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

}  // namespace

std::optional<RedisTarget> ParseRedisTarget(const std::string& text, std::string* error) {
  RedisTarget target;
  if (text.rfind("unix:", 0) == 0) {
    target.socketPath = text.substr(5);
    if (target.socketPath.empty()) {
      if (error) *error = "unix: needs a socket path";
      return std::nullopt;
    }
    return target;
  }
  if (text.rfind("redis://", 0) != 0) {
    if (error) *error = "expected redis://host[:port][/db] or unix:PATH, got \"" + text + "\"";
    return std::nullopt;
  }
  std::string rest = text.substr(8);
  size_t slash = rest.find('/');
  if (slash != std::string::npos) {
    std::string db = rest.substr(slash + 1);
    // Three digits at most keep the number within atoi's range.
    if (db.empty() || db.size() > 3 || db.find_first_not_of("0123456789") != std::string::npos) {
      if (error) *error = "bad database number in \"" + text + "\"";
      return std::nullopt;
    }
    target.database = std::atoi(db.c_str());
    rest = rest.substr(0, slash);
  }
  size_t colon = rest.rfind(':');
  if (colon != std::string::npos) {
    std::string port = rest.substr(colon + 1);
    // The length limit comes first, so atoi cannot overflow before the range check.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::atoi(port.c_str()) < 1 || std::atoi(port.c_str()) > 65535) {
      if (error) *error = "bad port in \"" + text + "\"";
      return std::nullopt;
    }
    target.port = std::atoi(port.c_str());
    rest = rest.substr(0, colon);
  }
  if (rest.empty()) {
    if (error) *error = "no host in \"" + text + "\"";
    return std::nullopt;
  }
  target.host = rest;
  return target;
}

RedisRoomDirectory::RedisRoomDirectory(RedisTarget target, net::LogFunction log)
    : target_(std::move(target)), log_(std::move(log)) {}

RedisRoomDirectory::~RedisRoomDirectory() {
  if (context_) redisFree(context_);
}

bool RedisRoomDirectory::Connect(std::string* error) {
  if (context_) redisFree(context_);
  // One second, for connecting and, through redisSetTimeout, for each later command; a call blocks
  // its thread meanwhile.
  timeval timeout{1, 0};
  context_ = target_.socketPath.empty() ? redisConnectWithTimeout(target_.host.c_str(), target_.port, timeout)
                                        : redisConnectUnixWithTimeout(target_.socketPath.c_str(), timeout);
  // hiredis reports most failures in a context with err set, which still has to be freed.
  if (!context_ || context_->err) {
    if (error) *error = std::string("cannot reach Redis: ") + (context_ ? context_->errstr : "out of memory");
    if (context_) redisFree(context_);
    context_ = nullptr;
    return false;
  }
  redisSetTimeout(context_, timeout);
  // A new connection starts on database 0, so another one must be selected again after each
  // reconnect.
  if (target_.database != 0) {
    Reply r(static_cast<redisReply*>(redisCommand(context_, "SELECT %d", target_.database)));
    if (!r || r->type == REDIS_REPLY_ERROR) {
      if (error) *error = "Redis refused database " + std::to_string(target_.database);
      return false;
    }
  }
  if (reportedDown_ && log_) log_(net::LogLevel::Info, "room directory: Redis answers again");
  reportedDown_ = false;
  return true;
}

// Makes one connection attempt per call while Redis is down. reportedDown_ limits the log to one
// error per outage, until Connect succeeds and clears it.
bool RedisRoomDirectory::Ready() {
  if (context_ && !context_->err) return true;
  std::string error;
  if (Connect(&error)) return true;
  if (!reportedDown_ && log_) log_(net::LogLevel::Error, "room directory: " + error);
  reportedDown_ = true;
  return false;
}

// The caller owns the reply and wraps it in Reply. Each %s stays a single argument, even with
// spaces in it, so a room name cannot split a command.
redisReply* RedisRoomDirectory::Command(const char* format, ...) {
  if (!Ready()) return nullptr;
  va_list args;
  va_start(args, format);
  auto* reply = static_cast<redisReply*>(redisvCommand(context_, format, args));
  va_end(args);
  // Null means that the connection failed, and hiredis cannot use such a context again; dropping
  // it makes the next Ready reconnect. An error answered by Redis is a non-null reply, which
  // callers check by type.
  if (!reply) {
    if (!reportedDown_ && log_) log_(net::LogLevel::Error, std::string("room directory: Redis failed: ") + context_->errstr);
    reportedDown_ = true;
    redisFree(context_);
    context_ = nullptr;
  }
  return reply;
}

bool RedisRoomDirectory::ProcessAlive(const std::string& processId) {
  Reply r(Command("EXISTS %s", Key("proc", processId).c_str()));
  return r && r->type == REDIS_REPLY_INTEGER && r->integer == 1;
}

bool RedisRoomDirectory::Announce(const std::string& processId, const std::string& address, int rooms, int peers) {
  std::string key = Key("proc", processId);
  Reply r(Command("HSET %s addr %s rooms %d peers %d", key.c_str(), address.c_str(), rooms, peers));
  if (!r || r->type == REDIS_REPLY_ERROR) return false;
  // HSET on a new key sets no expiry, so this must follow it.
  Reply e(Command("EXPIRE %s %d", key.c_str(), kProcessTtlSeconds));
  // The room hashes live on these renewals as long as no Update comes. EXPIRE does not create a
  // key that is already gone.
  for (const auto& [name, app] : ownRooms_) Reply(Command("EXPIRE %s %d", Key("room", name).c_str(), kRoomTtlSeconds));
  return true;
}

void RedisRoomDirectory::WriteRoom(const net::DirectoryRoom& room) {
  std::string key = Key("room", room.name);
  Reply r(Command("HSET %s app %s proc %s addr %s players %d active %d max %d visible %d open %d", key.c_str(),
                  room.appVersion.c_str(), room.processId.c_str(), room.address.c_str(), room.players,
                  room.activePlayers, room.maxPlayers, room.visible ? 1 : 0, room.open ? 1 : 0));
  Reply e(Command("EXPIRE %s %d", key.c_str(), kRoomTtlSeconds));
  std::string set = Key("joinable", room.appVersion);
  // Adding or removing on every write keeps the set in step with the room; both commands are
  // harmless when repeated.
  Reply s(Command(room.Joinable() ? "SADD %s %s" : "SREM %s %s", set.c_str(), room.name.c_str()));
}

bool RedisRoomDirectory::Claim(const net::DirectoryRoom& room) {
  // HSETNX sets the field only if it is absent, in one atomic step: the first process gets 1, a
  // later one gets 0 and does not have the room.
  Reply r(Command("HSETNX %s proc %s", Key("room", room.name).c_str(), room.processId.c_str()));
  if (!r || r->type != REDIS_REPLY_INTEGER || r->integer != 1) return false;
  ownRooms_[room.name] = room.appVersion;
  WriteRoom(room);
  return true;
}

void RedisRoomDirectory::Update(const net::DirectoryRoom& room) {
  // A room not claimed here is ignored, so another process's entry is not overwritten.
  if (ownRooms_.count(room.name)) WriteRoom(room);
}

void RedisRoomDirectory::Remove(const std::string& name) {
  auto it = ownRooms_.find(name);
  if (it == ownRooms_.end()) return;
  Reply r(Command("DEL %s", Key("room", name).c_str()));
  // The set's key needs the application version, which the map remembers from Claim; the entry is
  // therefore erased last.
  Reply s(Command("SREM %s %s", Key("joinable", it->second).c_str(), name.c_str()));
  ownRooms_.erase(it);
}

std::optional<net::DirectoryRoom> RedisRoomDirectory::ReadRoom(const std::string& name) {
  Reply r(Command("HGETALL %s", Key("room", name).c_str()));
  // HGETALL answers a missing key with an empty array, otherwise with field and value in turn,
  // hence the steps of two below.
  if (!r || r->type != REDIS_REPLY_ARRAY || r->elements == 0) return std::nullopt;
  net::DirectoryRoom room;
  room.name = name;
  for (size_t i = 0; i + 1 < r->elements; i += 2) {
    std::string field(r->element[i]->str, r->element[i]->len);
    std::string value(r->element[i + 1]->str, r->element[i + 1]->len);
    int number = std::atoi(value.c_str());
    if (field == "app") room.appVersion = value;
    else if (field == "proc") room.processId = value;
    else if (field == "addr") room.address = value;
    else if (field == "players") room.players = number;
    else if (field == "active") room.activePlayers = number;
    else if (field == "max") room.maxPlayers = number;
    else if (field == "visible") room.visible = number != 0;
    else if (field == "open") room.open = number != 0;
  }
  if (room.address.empty() || room.appVersion.empty()) return std::nullopt;  // claimed, not yet written
  return room;
}

std::optional<net::DirectoryRoom> RedisRoomDirectory::Find(const std::string& name) {
  auto room = ReadRoom(name);
  // The hash can outlive its process, so a room counts as found only while the process key exists.
  if (!room || !ProcessAlive(room->processId)) return std::nullopt;
  return room;
}

std::optional<net::DirectoryRoom> RedisRoomDirectory::FindJoinable(const std::string& appVersion,
                                                                   const std::string& exceptProcess) {
  std::string set = Key("joinable", appVersion);
  // Up to 16 different names in random order, which spreads players over rooms and bounds the work
  // of one search.
  Reply r(Command("SRANDMEMBER %s 16", set.c_str()));
  if (!r || r->type != REDIS_REPLY_ARRAY) return std::nullopt;
  for (size_t i = 0; i < r->elements; ++i) {
    std::string name(r->element[i]->str, r->element[i]->len);
    auto room = ReadRoom(name);
    if (!room) {
      Reply s(Command("SREM %s %s", set.c_str(), name.c_str()));  // its room expired
      continue;
    }
    // The set can lag behind the hashes, so each candidate is checked again. ProcessAlive comes
    // last because it costs another trip to Redis.
    if (room->processId == exceptProcess || !room->Joinable() || !ProcessAlive(room->processId)) continue;
    return room;
  }
  return std::nullopt;
}

void RedisRoomDirectory::Withdraw(const std::string& processId) {
  // Remove erases from ownRooms_, so the loop runs over a copy to keep its iterator valid.
  std::map<std::string, std::string> own = ownRooms_;
  for (const auto& [name, app] : own) Remove(name);
  Reply r(Command("DEL %s", Key("proc", processId).c_str()));
}

}  // namespace qf::rooms
