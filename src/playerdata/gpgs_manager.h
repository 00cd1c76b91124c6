// GPGS_Manager: the player's game-services sign-in and the cloud copy of the progress. It lives
// for the whole run (created at start-up, beside SaveData_Manager and AchievementManager) and
// works through the engine's GameServices backend.
//
// - Start: a new guest name, then the automatic sign-in: a connectivity check, 1 s later a silent
//   sign-in with what the device remembers.
// - LoginManually (the settings screen's button): a connectivity check, then the silent sign-in;
//   when that finds nothing, the sign-in popup asks for the account (and the password, for the
//   service backend) — the desktop stand-in for the phone's own sign-in dialogue.
// - The first successful sign-in on this device (AutoLoadedData 0) reads the saved game
//   "AutoSave" once and applies it; an empty saved game leaves AutoLoadedData at 0.
// - AutoSave_Data, while signed in: a connectivity check, then the whole save text is written.
//   Each request carries its own kind (read or write) and its own text, so a later request can
//   never change what an earlier one does. Until the saved game has been read on this device,
//   an upload first reads it (and waits for that), so it cannot overwrite the cloud progress
//   with this device's.
//
// The connectivity check is one web request to settings' connectivity_url (or, for the service
// backend without one, to the service's /v1/health); the local backend needs no network and
// passes it at once.
#pragma once

#include <functional>
#include <string>

#include "platform/core/core.h"
#include "platform/services/game_services.h"
#include "platform/ui/ui.h"

namespace game {

class SaveData_Manager;
class SignInPopup;

class GPGS_Manager : public qf::Component {
 public:
  std::string PlayerName;
  bool IsLoggedIn = false;
  bool isSaving = false;  // the kind of the last saved-game open (each request keeps its own)
  std::string UploadData;
  std::string AutoSaveName = "AutoSave";
  qf::Ref<SaveData_Manager> SDM;
  qf::Ref<qf::GameObject> PopupGPGS;
  qf::Ref<qf::Text> T_Popup;
  qf::Ref<qf::GameObject> ButtonLogin;
  qf::Ref<SignInPopup> SignIn;  // the account/password popup of the settings screen

  // Address of the connectivity check; empty: settings.json's, read at start.
  std::string ConnectivityUrl;

  void Start() override;

  void LoginManually();
  void AutoSave_Data();
  // The sign-in popup's answers.
  void SubmitCredentials(const std::string& account, const std::string& password, bool create);
  void CancelSignIn();

  // Called whenever the sign-in state or the name changes (the settings screen refreshes).
  std::function<void()> onStateChanged;

  static std::string NewGuestName();
  qf::GameServices* services() const;
  bool restorePending() const { return restorePending_; }
  int uploadsInFlight() const { return uploadsInFlight_; }

 private:
  void CheckConnectivity(std::function<void(bool)> done);
  void AutoSignIn();
  void SignInNow(bool manual);
  void OnSignInSucceeded();
  void OnSignInFailed();
  void OpenSavedGame(bool writing, std::string data);
  void FinishRestore();
  void ShowNoInternetPopup();

  bool manualPending_ = false;
  bool restorePending_ = false;
  bool uploadAfterRestore_ = false;
  bool cloudChecked_ = false;  // the saved game was read in this run (applied, empty or unusable)
  int uploadsInFlight_ = 0;
};

}  // namespace game
