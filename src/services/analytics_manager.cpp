#include "services/analytics_manager.h"

#include "platform/services/analytics.h"

namespace game {

void AnalyticsManager::LogEvent_GA(const std::string& c, const std::string& n, const std::string& v) {
  qf::Analytics::LogEvent(c, n, v);
}

std::string SimplifyNumber::Simplify(int n) {
  // Negative numbers never occur in the game's events; they are written plainly.
  return (n >= 0 && n <= 9 ? "0" : "") + std::to_string(n);
}

}  // namespace game
