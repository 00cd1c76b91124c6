// UpdateChecker: whether the store has a newer version of the game than this one (one per app).
// The scene may set the flags itself. A check runs only when a promotion host is configured
// (GameSettings "promotion_host", or PromotionHost set by the scene): it fetches
// <host>/updatetextforbrackenmoor/updatepopup.txt, "<version>\n<message>", and compares the
// version with the app's own. A failed fetch uses one of MaxAttempts and is retried 3 s later.
#pragma once

#include <string>
#include <vector>

#include "flow/update_button.h"
#include "platform/core/core.h"

namespace game {

inline constexpr const char* kUpdateTextPath = "/updatetextforbrackenmoor/updatepopup.txt";

struct UpdateAnswer {
  bool parsed = false;  // the first part was a number
  float serverVersion = 0.0f;
  bool updateAvailable = false;
  bool hasMessage = false;
  std::string message;
  std::vector<std::string> parts;  // the answer split at the first line feed
};

// Splits the answer at its first line feed and compares its version with appVersion (both read
// as decimal numbers).
UpdateAnswer ParseUpdateAnswer(const std::string& text, const std::string& appVersion);

class UpdateChecker : public qf::Component {
 public:
  bool IsUpdateAvailable = false;
  bool HasMessage = false;
  std::string MessageData;
  bool IsResultArrived = false;
  int MaxAttempts = 3;
  bool ShowLogs = false;
  float ServerVersion = 0.0f;
  std::vector<std::string> Data;
  std::vector<char> C{'\n'};

  // What the menu's update buttons read (UpdateButton::UC points here).
  UpdateCheckResult Result;

  // Empty: taken from the game settings when the component starts.
  std::string PromotionHost;

  void Start() override;
  // Starts a check again (does nothing without a promotion host).
  void RetryCheck();

  // Applies a server answer as a finished check would.
  void ApplyAnswer(const std::string& text);

 private:
  qf::Routine Check();
  qf::RoutineHandle running_;
};

}  // namespace game
