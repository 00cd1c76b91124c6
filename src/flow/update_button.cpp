/*
 * Update polls the checker's answer until one arrives, settles the button once through done_, then
 * disables the component so polling ends.
 */
#include "flow/update_button.h"

#include <cstdlib>

namespace game {
using namespace qf;

bool UpdateButton::IsNewer(double serverVersion, const std::string& appVersion) {
  // strtod reads only the leading number: "1.2.3" counts as 1.2, and text with no leading number
  // counts as 0.
  return serverVersion > std::strtod(appVersion.c_str(), nullptr);
}

void UpdateButton::Hide() {
  if (CG) {
    CG->alpha = 0.0f;
    CG->interactable = false;
  }
  if (SS) SS->SetEnabled(false);
}

void UpdateButton::Start() { Hide(); }

void UpdateButton::Update() {
  if (done_) return;
  if (!UC) {
    gameObject()->SetActive(false);
    return;
  }
  if (!UC->arrived) {
    Hide();
    return;
  }
  done_ = true;
  SetEnabled(false);
  if (IsNewer(UC->ServerVersion, Application::version())) {
    if (CG) {
      CG->alpha = 1.0f;
      CG->interactable = true;
    }
    if (SS) SS->SetEnabled(true);
  } else {
    gameObject()->SetActive(false);
  }
}

}  // namespace game
