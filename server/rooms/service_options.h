// The command line of quillfen-rooms, parsed into the relay's options and the directory choice.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/net/relay/room_service.h"

namespace qf::rooms {

struct ServiceCommandLine {
  net::RoomServiceOptions service;
  std::string directory;  // empty: in memory; else redis://… or unix:PATH
  bool help = false;
};

extern const char* const kUsage;

// nullopt with a one-line reason in error for an unknown option or a bad value.
std::optional<ServiceCommandLine> ParseServiceCommandLine(const std::vector<std::string>& args, std::string* error);

}  // namespace qf::rooms
