// UpdateButton: the "update available" button of the menu. It stays hidden until the update
// checker has answered and shows (with its shine) only when the server has a newer version; with
// no checker in the run the button removes itself.
#pragma once

#include "flow/shine_script.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

// The update checker's answer as the button sees it; the checker of the run owns it.
struct UpdateCheckResult {
  bool arrived = false;
  double ServerVersion = 0.0;
};

class UpdateButton : public qf::Component {
 public:
  qf::Ref<qf::CanvasGroup> CG;
  qf::Ref<ShineScript> SS;

  // The checker's answer; null when the run has no update checker.
  const UpdateCheckResult* UC = nullptr;

  void Start() override;
  void Update() override;

  // Compares the server's version with the application's, read as a decimal number.
  static bool IsNewer(double serverVersion, const std::string& appVersion);

 private:
  void Hide();
  bool done_ = false;
};

}  // namespace game
