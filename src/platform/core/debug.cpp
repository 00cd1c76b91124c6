/*
 * Sends each log line to standard error, the open log file and the registered listeners, with one
 * mutex guarding all the shared state. Write is the single path that the Log functions go through.
 * It holds the lock for the output but calls the listeners after releasing it, on the thread that
 * logged.
 */
#include "platform/core/debug.h"

#include "platform/core/private_file.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

namespace qf {
namespace {

struct LogState {
  std::mutex mutex;
  FILE* file = nullptr;
  Debug::Level consoleLevel = Debug::Level::Info;
  std::vector<std::pair<int, Debug::Listener>> listeners;
  int nextId = 1;
};

LogState& State() {
  static LogState s;
  return s;
}

const char* LevelName(Debug::Level l) {
  switch (l) {
    case Debug::Level::Warning: return "warning: ";
    case Debug::Level::Error: return "error: ";
    default: return "";
  }
}

}  // namespace

void Debug::Log(const std::string& m) { Write(Level::Info, m); }
void Debug::LogWarning(const std::string& m) { Write(Level::Warning, m); }
void Debug::LogError(const std::string& m) { Write(Level::Error, m); }

void Debug::Write(Level level, const std::string& message) {
  LogState& s = State();
  // Listeners are copied and called unlocked, because one that logs or removes itself would
  // otherwise lock the same mutex twice. A listener removed meanwhile by another thread can still
  // get this line.
  std::vector<Listener> listeners;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // Levels compare in declaration order: with consoleLevel Warning, Info is skipped here but
    // still reaches the file and the listeners.
    if (level >= s.consoleLevel) std::fprintf(stderr, "%s%s\n", LevelName(level), message.c_str());
    if (s.file) {
      std::time_t now = std::time(nullptr);
      char stamp[32];
      std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
      std::fprintf(s.file, "%s %s%s\n", stamp, LevelName(level), message.c_str());
      // Flushing each line keeps the log complete up to the last message if the process crashes.
      std::fflush(s.file);
    }
    for (auto& [id, l] : s.listeners) listeners.push_back(l);
  }
  for (auto& l : listeners) l(level, message);
}

void Debug::OpenLogFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = OpenPrivateAppend(path);
  if (!s.file) std::fprintf(stderr, "warning: cannot open log file %s\n", path.c_str());
}

void Debug::CloseLogFile() {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void Debug::SetConsoleLevel(Level level) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().consoleLevel = level;
}

int Debug::AddListener(Listener listener) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Ids only count up, so a stale id cannot remove a newer listener.
  int id = s.nextId++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void Debug::RemoveListener(int id) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::erase_if(s.listeners, [id](auto& p) { return p.first == id; });
}

}  // namespace qf
