/*
 * Shows and hides the quit prompt and passes the answers to the menu; with no menu set, "yes"
 * quits the application directly.
 */
#include "flow/exit_popup.h"

#include "settings/settings_canvas.h"

namespace game {
using namespace qf;

void Exit_Popup::Show() {
  if (Popup) Popup->SetActive(true);
}

void Exit_Popup::OnYes() {
  if (MMU) {
    MMU->OnExitButton_Clicked();
    MMU->On_Exit_Clicked();
  } else {
    Application::Quit();
  }
}

void Exit_Popup::OnNo() {
  if (Popup) Popup->SetActive(false);
  if (MMU) MMU->On_Exit_No();
}

}  // namespace game
