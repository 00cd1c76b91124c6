/*
 * Keeps the room directory in one in-memory map keyed by room name, with every access to it under
 * one mutex. A room enters through Claim, and later calls refresh, look up or drop it.
 */
#include "platform/net/relay/memory_directory.h"

namespace qf::net {

bool MemoryRoomDirectory::Announce(const std::string&, const std::string&, int, int) { return true; }

bool MemoryRoomDirectory::Claim(const DirectoryRoom& room) {
  std::lock_guard lock(mutex_);
  // emplace leaves an existing entry untouched, so of two claims on one name the second gets
  // false.
  return rooms_.emplace(room.name, room).second;
}

void MemoryRoomDirectory::Update(const DirectoryRoom& room) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(room.name);
  // An update neither creates an entry nor takes over a name held by another process.
  if (it != rooms_.end() && it->second.processId == room.processId) it->second = room;
}

void MemoryRoomDirectory::Remove(const std::string& name) {
  std::lock_guard lock(mutex_);
  rooms_.erase(name);
}

std::optional<DirectoryRoom> MemoryRoomDirectory::Find(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(name);
  if (it == rooms_.end()) return std::nullopt;
  // Returns a copy, which stays valid after the lock is released.
  return it->second;
}

std::optional<DirectoryRoom> MemoryRoomDirectory::FindJoinable(const std::string& appVersion,
                                                               const std::string& exceptProcess) {
  std::lock_guard lock(mutex_);
  for (const auto& [name, room] : rooms_) {
    if (room.appVersion == appVersion && room.processId != exceptProcess && room.Joinable()) return room;
  }
  return std::nullopt;
}

void MemoryRoomDirectory::Withdraw(const std::string& processId) {
  std::lock_guard lock(mutex_);
  std::erase_if(rooms_, [&](const auto& entry) { return entry.second.processId == processId; });
}

}  // namespace qf::net
