// How the room service and its directory report: one line at a level, to a function the host
// process chooses (standard error for quillfen-rooms, the game's log in the in-process mode).
#pragma once

#include <functional>
#include <string>

namespace qf::net {

enum class LogLevel { Info, Warning, Error };
using LogFunction = std::function<void(LogLevel level, const std::string& line)>;

}  // namespace qf::net
