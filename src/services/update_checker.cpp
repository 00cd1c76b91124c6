/*
 * Fetches a small text from the promotion host, parses it into a version and an optional message,
 * and publishes the outcome in the component's fields and in Result. Start leads to RetryCheck,
 * which runs the Check coroutine. A good reply goes through ApplyAnswer; a failed one schedules
 * RetryCheck again until the attempts run out.
 */
#include "services/update_checker.h"

#include <cstdlib>
#include <sstream>

#include "flow/update_button.h"
#include "platform/services/web_request.h"
#include "services/game_settings.h"

namespace game {
using namespace qf;

UpdateAnswer ParseUpdateAnswer(const std::string& text, const std::string& appVersion) {
  UpdateAnswer a;
  size_t lf = text.find('\n');
  a.parts.push_back(text.substr(0, lf));
  if (lf != std::string::npos) a.parts.push_back(text.substr(lf + 1));
  const char* begin = a.parts[0].c_str();
  char* end = nullptr;
  a.serverVersion = std::strtof(begin, &end);
  // strtof leaves end at begin when it finds no number: "1.25" gives 1.25, while "abc" leaves
  // parsed false and the version 0, so no update is announced.
  a.parsed = end != begin;
  if (!a.parsed) a.serverVersion = 0.0f;
  float own = std::strtof(appVersion.c_str(), nullptr);
  a.updateAvailable = a.parsed && a.serverVersion > own;
  if (a.updateAvailable && a.parts.size() > 1 && !a.parts[1].empty()) {
    a.hasMessage = true;
    a.message = a.parts[1];
  }
  return a;
}

void UpdateChecker::Start() {
  if (PromotionHost.empty()) PromotionHost = GameSettings::Load().promotionHost;
  RetryCheck();
}

void UpdateChecker::RetryCheck() {
  if (PromotionHost.empty()) return;  // no host configured: nothing is fetched
  StopCoroutine(running_);
  running_ = StartCoroutine(Check());
}

Routine UpdateChecker::Check() {
  WebRequestOptions options;
  options.maxBytes = 64 * 1024;
  auto request = WebRequest::Get(PromotionHost + kUpdateTextPath, options);
  co_await request;
  if (!request->succeeded()) {
    if (ShowLogs) Debug::Log("Update check failed: " + request->error);
    // Starting from 3, the first two failures each schedule a retry; the third brings the count to
    // 0 and ends the checks with IsResultArrived still false.
    --MaxAttempts;
    if (MaxAttempts > 0) Invoke(&UpdateChecker::RetryCheck, 3.0f);
    co_return;
  }
  ApplyAnswer(request->text());
}

void UpdateChecker::ApplyAnswer(const std::string& text) {
  if (ShowLogs) Debug::Log("Update check answer: " + text);
  UpdateAnswer a = ParseUpdateAnswer(text, Application::version());
  Data = a.parts;
  ServerVersion = a.serverVersion;
  std::ostringstream number;
  number << ServerVersion;
  Debug::Log("Server : " + number.str());
  if (!a.parsed) Debug::LogWarning("update check: the answer does not start with a version number");
  IsUpdateAvailable = a.updateAvailable;
  if (IsUpdateAvailable) {
    Debug::Log("Update is Available");
    HasMessage = a.hasMessage;
    if (a.hasMessage) MessageData = a.message;
  }
  IsResultArrived = true;
  Result.arrived = true;
  Result.ServerVersion = ServerVersion;
}

}  // namespace game
