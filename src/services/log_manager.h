// LogManager: an on-screen log for development builds. Its settings (text logging, verbose
// logging to the engine log, the log text and its panel) are shared, so AddLog works from
// anywhere once a LogManager has woken; the text is held by a weak reference and goes quiet
// when the panel is destroyed.
#pragma once

#include <string>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

// The values every AddLog reads, copied from the LogManager that woke last.
struct LogManagerShared {
  bool textLogs = false;
  bool verbose = false;
  qf::Ref<qf::Text> logText;
  qf::Ref<qf::GameObject> panelLog;
};

class LogManager : public qf::Component {
 public:
  bool TextLogs = true;
  bool Verbose = false;
  qf::Ref<qf::Text> LogText;
  qf::Ref<qf::GameObject> PanelLog;

  void Awake() override;

  static void AddLog(const std::string& S, int NumEnters = 1);
  static void ClearLogs();

  static inline LogManagerShared shared{};
};

}  // namespace game
