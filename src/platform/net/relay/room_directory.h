// RoomDirectory: the table of rooms shared by every room-service process of a region — which
// rooms exist, which are open for random joins, and which process hosts each. The relay talks to
// it only through this interface; one process uses the in-memory table, several share one in
// Redis (server/rooms/redis_directory.h). Calls are made on the relay's thread at room events
// (create, join, leave, flags), never per message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qf::net {

struct DirectoryRoom {
  std::string name;
  std::string appVersion;
  std::string processId;  // the process hosting the room
  std::string address;    // that process's host:port for clients
  int players = 0;        // places taken (players away who may come back included)
  int activePlayers = 0;
  int maxPlayers = 0;
  bool visible = true;
  bool open = true;

  // Offered to a random join: visible, open, someone active in it and a free place.
  bool Joinable() const { return visible && open && activePlayers > 0 && players < maxPlayers; }
};

class RoomDirectory {
 public:
  virtual ~RoomDirectory() = default;

  // Announces this process (id and client address) and its load; called at start and then
  // periodically as a heartbeat. Returns false when the directory cannot be reached.
  virtual bool Announce(const std::string& processId, const std::string& address, int rooms, int peers) = 0;
  // Records a new room for its process. False when a room of that name already exists.
  virtual bool Claim(const DirectoryRoom& room) = 0;
  // Updates a room this process hosts (players, flags).
  virtual void Update(const DirectoryRoom& room) = 0;
  virtual void Remove(const std::string& name) = 0;
  virtual std::optional<DirectoryRoom> Find(const std::string& name) = 0;
  // A joinable room of this application version hosted by another process than exceptProcess.
  virtual std::optional<DirectoryRoom> FindJoinable(const std::string& appVersion,
                                                    const std::string& exceptProcess) = 0;
  // Forgets everything this process announced (it is stopping).
  virtual void Withdraw(const std::string& processId) = 0;
};

}  // namespace qf::net
