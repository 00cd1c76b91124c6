// Development log: lines go to standard error and to quillfen.log in the data folder.
// Listeners (the on-screen log panel) receive every line on the main thread.
#pragma once

#include <functional>
#include <string>

namespace qf {

class Debug {
 public:
  enum class Level { Info, Warning, Error };
  using Listener = std::function<void(Level level, const std::string& line)>;

  static void Log(const std::string& message);
  static void LogWarning(const std::string& message);
  static void LogError(const std::string& message);
  static void Write(Level level, const std::string& message);

  // Opens (appends to) the log file; lines before this go to standard error only.
  static void OpenLogFile(const std::string& path);
  static void CloseLogFile();
  // Lines below this level are not written to standard error (the file gets all).
  static void SetConsoleLevel(Level level);
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

}  // namespace qf
