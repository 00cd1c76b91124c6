/*
 * Holds what the backends share: status texts for logs, delivery of queued answers, the clock that
 * stamps saves and the check on account names.
 */
#include "platform/services/game_services.h"

#include <algorithm>
#include <chrono>

namespace qf {

const char* StatusName(GameServicesStatus status) {
  switch (status) {
    case GameServicesStatus::Success: return "success";
    case GameServicesStatus::NotAuthenticated: return "not signed in";
    case GameServicesStatus::BadCredentials: return "wrong account name or password";
    case GameServicesStatus::AccountExists: return "account name already taken";
    case GameServicesStatus::InvalidInput: return "account name or password not accepted";
    case GameServicesStatus::RateLimited: return "too many attempts";
    case GameServicesStatus::NetworkError: return "service not reachable";
    case GameServicesStatus::Failure: return "failure";
  }
  return "failure";
}

void GameServices::OnFrameBegin() {
  // Answers queued while delivering wait for the next frame.
  std::deque<std::function<void()>> now;
  // The swap leaves the member queue empty, so an answer that calls Post cannot change the deque
  // being walked.
  now.swap(answers_);
  for (auto& answer : now) answer();
}

int64_t SaveClockMs() {
  static int64_t last = 0;
  int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  // Two calls at 1000 ms give 1000 and 1001. If the system clock is set back, the value keeps
  // rising by one per call.
  last = std::max(now, last + 1);
  return last;
}

bool IsValidAccountName(const std::string& name) {
  // Refusing a leading dot also rules out "." and "..", which would name other folders in a path.
  if (name.empty() || name.size() > 32 || name[0] == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
  });
}

}  // namespace qf
