// The game's one analytics call and the two-digit number helper used in event texts.
#pragma once

#include <string>

namespace game {

class AnalyticsManager {
 public:
  static void LogEvent_GA(const std::string& EventCategory, const std::string& EventName,
                          const std::string& EventValue);
};

class SimplifyNumber {
 public:
  // n in plain decimal with a leading "0" when n <= 9: 7 → "07", 12 → "12", 0 → "00".
  static std::string Simplify(int n);
};

}  // namespace game
