// SignInPopup: the settings screen's sign-in dialogue — the account name and, for the cloud
// service, the password — standing in for the phone's own sign-in screen. GPGS_Manager opens it
// when a manual sign-in finds nothing remembered on this device; "Sign in" and "Create account"
// hand the fields to GPGS_Manager, which closes the popup on success or shows the reason here.
// The password lives only in its field: it is cleared when the popup closes, never stored and
// never logged.
#pragma once

#include <string>

#include "platform/core/core.h"
#include "platform/services/game_services.h"
#include "platform/ui/ui.h"

namespace game {

class GPGS_Manager;

class SignInPopup : public qf::Component {
 public:
  qf::Ref<qf::GameObject> Root;
  qf::Ref<qf::InputField> F_Account, F_Password;
  qf::Ref<qf::GameObject> PasswordRow, ButtonCreate;
  qf::Ref<qf::Text> T_Message;
  qf::Ref<GPGS_Manager> GM;

  void Open(GPGS_Manager* gm, const std::string& account, bool needsPassword);
  void Close();
  void ShowError(qf::GameServicesStatus status);
  bool isOpen() const { return Root && Root->activeSelf(); }

  void OnSignInClick() { Submit(false); }
  void OnCreateClick() { Submit(true); }
  void OnCancelClick();

  // The text shown for a failed sign-in.
  static int MessageTextFor(qf::GameServicesStatus status);

 private:
  void Submit(bool create);
  bool needsPassword_ = false;
};

}  // namespace game
