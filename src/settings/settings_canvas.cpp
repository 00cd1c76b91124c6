/*
 * Opens and closes the settings screen and keeps its profile card in step with the sign-in state.
 * Start links the screen to the manager, OpenSettings refreshes the card, and later state changes
 * refresh it only while the screen is open. Back closes one layer per press, whereas CloseSettings
 * closes them all.
 */
#include "settings/settings_canvas.h"

#include "localization/dynamic_translation.h"
#include "platform/input/input.h"
#include "playerdata/gpgs_manager.h"
#include "settings/achievements_screen.h"
#include "settings/settings_manager.h"
#include "settings/sign_in_popup.h"

namespace game {
using namespace qf;

namespace {
// The same index as kTextGuest in the builder; the two must stay equal.
constexpr int kGuestText = 69;
constexpr int kSignInUnavailableText = 211;
}  // namespace

void SettingsCanvas::Start() {
  if (!GM) GM = Engine::Current().FindObjectOfType<GPGS_Manager>();
  if (GM) {
    GM->PopupGPGS = PopupGPGS;
    GM->T_Popup = T_Popup;
    GM->ButtonLogin = ButtonLogin;
    GM->SignIn = SignIn;
    GM->onStateChanged = [r = Ref<SettingsCanvas>(this)] {
      if (r && r->isOpen()) r->UpdateProfileSection();
    };
  }
  if (PopupGPGS) PopupGPGS->SetActive(false);
  // Start closes the screen too, so an OpenSettings call made before it has no lasting effect.
  if (CanvasSettings) CanvasSettings->SetActive(false);
}

void SettingsCanvas::Back() {
  if (!isOpen()) return;
  if (SignIn && SignIn->isOpen())
    SignIn->OnCancelClick();
  else if (PopupGPGS && PopupGPGS->activeSelf())
    ClosePopup();
  else if (Achievements && Achievements->isOpen())
    Achievements->Close();
  else
    CloseSettings();
}

void SettingsCanvas::OpenSettings() {
  if (CanvasSettings) CanvasSettings->SetActive(true);
  UpdateProfileSection();
}

void SettingsCanvas::CloseSettings() {
  // The notice keeps its own active flag while its parent is hidden, so without this it would
  // reappear on the next opening.
  if (PopupGPGS) PopupGPGS->SetActive(false);
  if (Achievements) Achievements->Close();
  if (SignIn && SignIn->isOpen()) SignIn->OnCancelClick();
  if (CanvasSettings) CanvasSettings->SetActive(false);
}

void SettingsCanvas::UpdateProfileSection() {
  // Without a manager the stored values stay as they are.
  if (GM) {
    IsLoggedIn = GM->IsLoggedIn;
    PlayerName = GM->PlayerName;
  }
  if (T_Name) {
    std::string guest = DynamicTranslation::TranslateTextOnIndex(kGuestText);
    T_Name->text = !PlayerName.empty() ? PlayerName : (guest.empty() ? "Guest" : guest);
  }
  if (ButtonLogin) ButtonLogin->SetActive(!IsLoggedIn);
  if (ButtonAchievements) ButtonAchievements->SetActive(IsLoggedIn);
  if (ButtonLeaderboard) ButtonLeaderboard->SetActive(IsLoggedIn);
  if (!IsLoggedIn && Im_Player && DefaultSprite) Im_Player->sprite = DefaultSprite;
}

void SettingsCanvas::OnLoginClick() {
  if (auto* sm = GetComponent<SettingsManager>()) sm->OnLogin_Clicked_Manually("Settings");
  if (GM) {
    // Hidden before the call, so that a state change reported during LoginManually can show it
    // again.
    if (ButtonLogin) ButtonLogin->SetActive(false);
    GM->LoginManually();
    return;
  }
  // No sign-in in this run: say so instead of hiding the button, so the player is never left
  // without a way back to it.
  if (T_Popup) T_Popup->text = DynamicTranslation::TranslateTextOnIndex(kSignInUnavailableText);
  if (PopupGPGS) PopupGPGS->SetActive(true);
}

void SettingsCanvas::OnAchievementsClick() {
  if (auto* sm = GetComponent<SettingsManager>()) sm->OnAchievementsClicked();
  if (Achievements) Achievements->Open();
}

void SettingsCanvas::OnLeaderboardClick() { Debug::Log("leaderboard: not available yet"); }

void SettingsCanvas::ClosePopup() {
  if (PopupGPGS) PopupGPGS->SetActive(false);
}

}  // namespace game
