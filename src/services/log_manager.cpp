/*
 * Copies the waking component's settings into static state, which the static log calls then read
 * without needing an instance.
 */
#include "services/log_manager.h"

#include "platform/input/input.h"

namespace game {
using namespace qf;

void LogManager::Awake() {
  Input::SetMultiTouchEnabled(true);
  shared.textLogs = TextLogs;
  shared.verbose = Verbose;
  shared.logText = LogText;
  shared.panelLog = PanelLog;
}

void LogManager::AddLog(const std::string& S, int NumEnters) {
  if (shared.textLogs && shared.logText) {
    shared.logText->text += S;
    // The check also keeps a negative count from becoming a huge size_t.
    if (NumEnters > 0) shared.logText->text.append(static_cast<size_t>(NumEnters), '\n');
  }
  if (shared.verbose) Debug::Log(S);
}

void LogManager::ClearLogs() {
  if (shared.logText) shared.logText->text.clear();
}

}  // namespace game
