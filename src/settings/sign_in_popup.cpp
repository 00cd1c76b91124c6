/*
 * Fills the dialogue, checks what was typed and passes it to GPGS_Manager, whose answer comes back
 * through Close or ShowError. needsPassword_, set by Open, decides whether the password row shows
 * and whether Submit reads and checks it.
 */
#include "settings/sign_in_popup.h"

#include "localization/dynamic_translation.h"
#include "playerdata/cloud_text_ids.h"
#include "playerdata/gpgs_manager.h"

namespace game {
using namespace qf;

namespace {
constexpr size_t kMinPasswordLength = 8;  // the cloud service's rule
}  // namespace

int SignInPopup::MessageTextFor(GameServicesStatus status) {
  switch (status) {
    case GameServicesStatus::BadCredentials:
    // Both cases give the same text, so the message does not tell them apart.
    case GameServicesStatus::NotAuthenticated: return kTextSignInWrong;
    case GameServicesStatus::AccountExists: return kTextSignInTaken;
    case GameServicesStatus::RateLimited: return kTextSignInTooMany;
    case GameServicesStatus::InvalidInput: return kTextSignInRules;
    case GameServicesStatus::NetworkError: return kTextSignInUnreachable;
    default: return kTextSignInFailed;
  }
}

void SignInPopup::Open(GPGS_Manager* gm, const std::string& account, bool needsPassword) {
  GM = gm;
  needsPassword_ = needsPassword;
  if (F_Account) F_Account->SetText(account);
  if (F_Password) F_Password->SetText("");
  if (PasswordRow) PasswordRow->SetActive(needsPassword);
  if (ButtonCreate) ButtonCreate->SetActive(needsPassword);  // the local cloud makes accounts by name
  if (T_Message) T_Message->text = DynamicTranslation::TranslateTextOnIndex(kTextSignInPrompt);
  if (Root) Root->SetActive(true);
  if (F_Account) {
    // Focus goes to the first field still to be filled: the password only when one is needed and
    // the account is already known.
    if (account.empty() || !needsPassword || !F_Password) F_Account->Focus();
    else F_Password->Focus();
  }
}

void SignInPopup::Close() {
  if (F_Password) F_Password->SetText("");
  InputField::ClearFocus();
  if (Root) Root->SetActive(false);
}

void SignInPopup::ShowError(GameServicesStatus status) {
  if (F_Password) F_Password->SetText("");
  if (T_Message) T_Message->text = DynamicTranslation::TranslateTextOnIndex(MessageTextFor(status));
}

void SignInPopup::Submit(bool create) {
  if (!GM) return;
  std::string account = F_Account ? F_Account->text() : "";
  std::string password = F_Password && needsPassword_ ? F_Password->text() : "";
  // Checked here so that bad input never reaches the manager: a password of 7 characters is
  // refused, one of 8 passes.
  if (!IsValidAccountName(account) || (needsPassword_ && password.size() < kMinPasswordLength)) {
    ShowError(GameServicesStatus::InvalidInput);
    return;
  }
  // Written before the call, or it could cover an error the manager shows during it.
  if (T_Message) T_Message->text = DynamicTranslation::TranslateTextOnIndex(kTextSignInWorking);
  GM->SubmitCredentials(account, password, create);
}

void SignInPopup::OnCancelClick() {
  if (F_Password) F_Password->SetText("");
  // The manager ends its own pending sign-in; without one the popup just closes.
  if (GM) GM->CancelSignIn();
  else Close();
}

}  // namespace game
