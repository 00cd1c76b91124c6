// quillfen-rooms: the room service as its own process. Logs one line per room event to standard
// error; SIGINT or SIGTERM closes every connection and withdraws this process from the directory.
#include <csignal>
#include <cstdio>

#include "redis_directory.h"
#include "service_options.h"

namespace {
// Written by the signal handler and handed to service.Run as its stop flag.
std::atomic<bool> gStop{false};
// Only sets the flag, since very little may be done inside a signal handler.
void OnSignal(int) { gStop = true; }
}  // namespace

int main(int argc, char** argv) {
  using namespace qf;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto line = rooms::ParseServiceCommandLine(args, &error);
  if (!line) {
    std::fprintf(stderr, "quillfen-rooms: %s\n%s", error.c_str(), rooms::kUsage);
    // Exit status 2 means a bad command line; 1 means that Redis or the service could not be
    // started.
    return 2;
  }
  if (line->help) {
    std::fputs(rooms::kUsage, stdout);
    return 0;
  }
  // Line buffering sends each log line out whole at its newline.
  std::setvbuf(stderr, nullptr, _IOLBF, 0);
  // Stays null without --directory.
  std::shared_ptr<net::RoomDirectory> directory;
  if (!line->directory.empty()) {
    auto target = rooms::ParseRedisTarget(line->directory, &error);
    if (!target) {
      std::fprintf(stderr, "quillfen-rooms: --directory: %s\n", error.c_str());
      return 2;
    }
    auto redis = std::make_shared<rooms::RedisRoomDirectory>(*target, [](net::LogLevel level, const std::string& text) {
      std::fprintf(stderr, "[%s] %s\n", level == net::LogLevel::Error ? "error" : "info", text.c_str());
    });
    // Connecting before the service starts turns an unreachable Redis into a startup error.
    if (!redis->Connect(&error)) {
      std::fprintf(stderr, "quillfen-rooms: %s\n", error.c_str());
      return 1;
    }
    directory = redis;
  }
  net::RoomService service(line->service, directory);
  if (!service.Start(&error)) {
    std::fprintf(stderr, "quillfen-rooms: %s\n", error.c_str());
    return 1;
  }
  // Until these lines run, either signal ends the process in the default way.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  service.Run(gStop);
  std::fprintf(stderr, "[info] room service stopped\n");
  return 0;
}
