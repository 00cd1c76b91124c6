// MemoryRoomDirectory: the room directory as a table in memory. The default for one process; one
// instance may also be shared by several services in one process (tests of redirects), so every
// call takes a lock.
#pragma once

#include <map>
#include <mutex>

#include "platform/net/relay/room_directory.h"

namespace qf::net {

class MemoryRoomDirectory final : public RoomDirectory {
 public:
  bool Announce(const std::string& processId, const std::string& address, int rooms, int peers) override;
  bool Claim(const DirectoryRoom& room) override;
  void Update(const DirectoryRoom& room) override;
  void Remove(const std::string& name) override;
  std::optional<DirectoryRoom> Find(const std::string& name) override;
  std::optional<DirectoryRoom> FindJoinable(const std::string& appVersion, const std::string& exceptProcess) override;
  void Withdraw(const std::string& processId) override;

 private:
  std::mutex mutex_;
  std::map<std::string, DirectoryRoom> rooms_;
};

}  // namespace qf::net
