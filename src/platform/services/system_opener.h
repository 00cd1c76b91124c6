// SystemOpener: hands a web address or a file to the desktop (the phone's browser and share
// sheet). It starts the opener program ("xdg-open" unless changed) with posix_spawnp and an
// argument vector of exactly [program, target]: no shell ever sees the target. Only http/https
// addresses and absolute paths of existing files are accepted, so a target can never be read as
// an option of the opener. Children are reaped in OnFrameBegin; the outcome of each opening is
// reported to `onFinished` there, on the main thread.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine_system.h"

namespace qf {

class SystemOpener final : public EngineSystem {
 public:
  explicit SystemOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  ~SystemOpener() override;

  // A web address in the browser. False (with the reason in the log) when not started.
  bool OpenUrl(const std::string& url);
  // A file with the desktop's viewer for its type (the share dialogue's stand-in).
  bool OpenFile(const std::string& absolutePath);

  void OnFrameBegin() override;

  const std::string& program() const { return program_; }
  // Called on the main thread when an opener exits: the target and its exit status (0 = ok).
  std::function<void(const std::string& target, int status)> onFinished;
  size_t running() const { return children_.size(); }

  // The convenience call for game code: the current engine's opener, or a logged warning.
  static bool Open(const std::string& urlOrPath);

 private:
  bool Spawn(const std::string& target);
  std::string program_;
  struct Child {
    pid_t pid;
    std::string target;
  };
  std::vector<Child> children_;
};

}  // namespace qf
