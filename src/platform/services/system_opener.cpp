/*
 * Checks a target, starts the opener program on it and collects the exit status later. Open sends
 * a target to OpenFile or OpenUrl, and both end in Spawn, which records the child in children_.
 * OnFrameBegin polls that list, so outcomes arrive only while frames run.
 */
#include "platform/services/system_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/services/web_request.h"

// POSIX leaves this declaration to the program. Spawn passes it on so that the opener gets this
// process's environment.
extern char** environ;

namespace qf {

SystemOpener::~SystemOpener() {
  // Openers hand over to the desktop and exit quickly; do not leave zombies behind.
  for (auto& c : children_) waitpid(c.pid, nullptr, 0);
}

bool SystemOpener::OpenUrl(const std::string& url) {
  if (!WebRequest::IsFetchableUrl(url)) {
    Debug::LogWarning("open: not an http or https address, not opened: " + url);
    return false;
  }
  return Spawn(url);
}

bool SystemOpener::OpenFile(const std::string& path) {
  std::error_code ec;
  // The error code overload reports a failed lookup as "not a file" instead of throwing. Folders
  // are refused too.
  if (path.empty() || path[0] != '/' || !std::filesystem::is_regular_file(path, ec)) {
    Debug::LogWarning("open: not an existing file given by its full path, not opened: " + path);
    return false;
  }
  return Spawn(path);
}

bool SystemOpener::Open(const std::string& target) {
  Engine* engine = Engine::CurrentOrNull();
  SystemOpener* opener = engine ? engine->GetSystem<SystemOpener>() : nullptr;
  if (!opener) {
    Debug::LogWarning("open: no opener installed, not opened: " + target);
    return false;
  }
  return !target.empty() && target[0] == '/' ? opener->OpenFile(target) : opener->OpenUrl(target);
}

bool SystemOpener::Spawn(const std::string& target) {
  // argv takes pointers to writable, null-terminated text, hence the copies.
  std::vector<char> prog(program_.begin(), program_.end());
  prog.push_back('\0');
  std::vector<char> arg(target.begin(), target.end());
  arg.push_back('\0');
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, prog.data(), nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number itself, so errno is not consulted. Success means only
  // that the opener started.
  if (rc != 0) {
    Debug::LogWarning("open: cannot start " + program_ + ": " + std::strerror(rc));
    return false;
  }
  children_.push_back({pid, target});
  return true;
}

void SystemOpener::OnFrameBegin() {
  for (size_t i = 0; i < children_.size();) {
    int status = 0;
    pid_t r = waitpid(children_[i].pid, &status, WNOHANG);
    // Still running, or the call was interrupted: ask again next frame.
    if (r == 0 || (r < 0 && errno == EINTR)) {
      ++i;
      continue;
    }
    // -1 stands for an opener ended by a signal or one whose status could not be read.
    int code = (r > 0 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    // Copied and removed before the callback, which may open another target and so change
    // children_. The index stays put because the next child has moved into this slot.
    Child done = children_[i];
    children_.erase(children_.begin() + static_cast<long>(i));
    if (code != 0) Debug::LogWarning("open: " + program_ + " failed (" + std::to_string(code) + ") for " + done.target);
    if (onFinished) onFinished(done.target, code);
  }
}

}  // namespace qf
