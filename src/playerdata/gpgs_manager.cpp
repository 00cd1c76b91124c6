/*
 * Signs the player in and keeps the saved progress in step with the cloud copy. Start checks the
 * connection and then tries a silent sign-in; LoginManually takes the same route but may open the
 * account popup. Both end in OnSignInSucceeded or OnSignInFailed, and success starts a restore if
 * this device has not had one. Uploads wait until the cloud copy has been read once. Answers
 * arrive through callbacks, which hold a Ref and test it because this component may be gone by
 * then.
 */
#include "playerdata/gpgs_manager.h"

#include <ctime>
#include <random>

#include "localization/dynamic_translation.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/http_game_services.h"
#include "platform/services/web_request.h"
#include "playerdata/player_keys.h"
#include "playerdata/save_data_manager.h"
#include "services/analytics_manager.h"
#include "services/game_settings.h"
#include "settings/sign_in_popup.h"

namespace game {
using namespace qf;

namespace {

constexpr int kTextNoInternet = 88;   // "No internet connection"
constexpr int kTextTryAgain = 124;    // "Please try again later"

std::string LocalDateTime() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::vector<uint8_t> AsciiBytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::string AsciiText(const std::vector<uint8_t>& bytes) {
  std::string s;
  s.reserve(bytes.size());
  for (uint8_t b : bytes) s += b < 0x80 ? static_cast<char>(b) : '?';
  return s;
}

}  // namespace

// Four draws from 1 to 98, each padded to two digits, so the name always ends in eight digits: 7,
// 42, 98 and 3 give Guest_07429803. The generator is seeded once per process.
std::string GPGS_Manager::NewGuestName() {
  static std::mt19937 rng{std::random_device{}()};
  std::uniform_int_distribution<int> d(1, 98);
  std::string name = "Guest_";
  for (int i = 0; i < 4; ++i) {
    int n = d(rng);
    if (n < 10) name += '0';
    name += std::to_string(n);
  }
  return name;
}

GameServices* GPGS_Manager::services() const {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<GameServices>() : nullptr;
}

// The guest name stands until a sign-in replaces it with the account's name.
void GPGS_Manager::Start() {
  PlayerName = NewGuestName();
  if (!SDM) SDM = GetComponent<SaveData_Manager>();
  // An address already set on the component wins over the one in the settings.
  if (ConnectivityUrl.empty()) ConnectivityUrl = GameSettings::Load().connectivityUrl;
  GameServices* gs = services();
  if (!gs) {
    Debug::Log("game services: none installed; playing as " + PlayerName);
    return;
  }
  Debug::Log(std::string("game services: ") + gs->backendName() + " backend");
  // When offline, no sign-in is tried here and no popup appears; LoginManually remains open to the
  // player.
  CheckConnectivity([r = Ref<GPGS_Manager>(this)](bool online) {
    if (r && online) r->Invoke(&GPGS_Manager::AutoSignIn, 1.0f);
  });
}

// Calls done with true when the backend can be used. Without a backend, with a local one or with
// no address to ask, done runs before this function returns, so callers must not count on a delay.
void GPGS_Manager::CheckConnectivity(std::function<void(bool)> done) {
  GameServices* gs = services();
  if (!gs) return done(false);
  if (!gs->usesNetwork()) return done(true);
  std::string url = ConnectivityUrl;
  // With no address configured, an HTTP backend is asked itself.
  if (url.empty()) {
    if (auto* http = dynamic_cast<HttpGameServices*>(gs)) url = http->address() + "/v1/health";
  }
  if (url.empty()) return done(false);
  WebRequestOptions o;
  o.timeoutMs = 8000;
  o.connectTimeoutMs = 4000;
  o.maxBytes = 64u << 10;
  WebRequestPtr request = WebRequest::Get(url, o);
  auto answer = [request, done] {
    // A protocol error means a server did answer, only with an error status such as 404, so the
    // connection works.
    bool online = request->result == WebResult::Success || request->result == WebResult::ProtocolError;
    if (!online) Debug::Log("game services: no connection (" + request->error + ")");
    done(online);
  };
  // The request may already be finished when Get returns, so that case is answered at once.
  if (request->isDone) answer();
  else request->OnCompleted(answer);
}

void GPGS_Manager::AutoSignIn() { SignInNow(false); }

void GPGS_Manager::LoginManually() {
  CheckConnectivity([r = Ref<GPGS_Manager>(this)](bool online) {
    if (!r) return;
    if (!online) return r->ShowNoInternetPopup();
    r->SignInNow(true);
  });
}

void GPGS_Manager::ShowNoInternetPopup() {
  if (ButtonLogin) ButtonLogin->SetActive(true);
  if (T_Popup)
    T_Popup->text = DynamicTranslation::TranslateTextOnIndex(kTextNoInternet) + "! " +
                    DynamicTranslation::TranslateTextOnIndex(kTextTryAgain) + ".";
  if (PopupGPGS) PopupGPGS->SetActive(true);
}

// With manual false, a failure goes straight to OnSignInFailed and never opens the popup.
void GPGS_Manager::SignInNow(bool manual) {
  if (IsLoggedIn) return;
  GameServices* gs = services();
  if (!gs) return OnSignInFailed();
  gs->Authenticate([r = Ref<GPGS_Manager>(this), manual](GameServicesStatus st) {
    if (!r) return;
    if (st == GameServicesStatus::Success) return r->OnSignInSucceeded();
    // Without a popup to open, a manual attempt fails like an automatic one. The pending flag set
    // below lets CancelSignIn report the failure if the player gives up.
    if (manual && r->SignIn) {
      // Nothing remembered on this device: ask for the account, as the phone's dialogue would.
      r->manualPending_ = true;
      GameServices* gs = r->services();
      r->SignIn->Open(r.get(), gs ? gs->suggestedAccount() : "", gs && gs->needsPassword());
      return;
    }
    r->OnSignInFailed();
  });
}

void GPGS_Manager::SubmitCredentials(const std::string& account, const std::string& password, bool create) {
  GameServices* gs = services();
  if (!gs || IsLoggedIn) return;
  gs->SignIn(account, password, create, [r = Ref<GPGS_Manager>(this)](GameServicesStatus st) {
    if (!r) return;
    if (st == GameServicesStatus::Success) {
      r->manualPending_ = false;
      if (r->SignIn) r->SignIn->Close();
      return r->OnSignInSucceeded();
    }
    // The popup stays open with the reason, so the player can correct and try again.
    if (r->SignIn) r->SignIn->ShowError(st);
  });
}

// Only a manual attempt still waiting for an account can be cancelled. The flag is cleared first,
// so a second call does nothing and the failure is reported once.
void GPGS_Manager::CancelSignIn() {
  if (!manualPending_) return;
  manualPending_ = false;
  if (SignIn) SignIn->Close();
  OnSignInFailed();
}

void GPGS_Manager::OnSignInSucceeded() {
  IsLoggedIn = true;
  PlayerPrefs::SetInt(kIsLoggedIn, 1);
  PlayerPrefs::Save();
  AnalyticsManager::LogEvent_GA("Google_Play_Services", "Login_Attempt", "Successfull");
  // kAutoLoadedData becomes 1 only after a cloud save has been decoded on this device. With an
  // empty cloud it stays 0, and the next sign-in reads again.
  if (PlayerPrefs::GetInt(kAutoLoadedData, 0) == 0) OpenSavedGame(false, "");
  if (GameServices* gs = services()) PlayerName = gs->UserName();
  if (ButtonLogin) ButtonLogin->SetActive(false);
  if (onStateChanged) onStateChanged();
}

void GPGS_Manager::OnSignInFailed() {
  IsLoggedIn = false;
  AnalyticsManager::LogEvent_GA("Google_Play_Services", "Login_Attempt", "Failed");
  PlayerPrefs::SetInt(kIsLoggedIn, 0);
  PlayerPrefs::Save();
  // The settings screen hid the button when it was pressed: bring it back for another try.
  if (ButtonLogin) ButtonLogin->SetActive(true);
  if (onStateChanged) onStateChanged();
}

void GPGS_Manager::AutoSave_Data() {
  if (!IsLoggedIn) return;
  // Until this device has seen the cloud copy, an upload would overwrite it with this device's
  // progress: read it first (again, if the first read failed), then upload.
  if (PlayerPrefs::GetInt(kAutoLoadedData, 0) == 0 && !cloudChecked_) {
    // Several requests during one read merge into this flag and lead to a single upload.
    uploadAfterRestore_ = true;
    if (!restorePending_) OpenSavedGame(false, "");
    return;
  }
  // The progress is encoded only once the connection is confirmed, so the upload holds the state
  // of that moment.
  CheckConnectivity([r = Ref<GPGS_Manager>(this)](bool online) {
    if (!r || !online) return;
    r->UploadData = r->SDM ? r->SDM->EncodeData() : std::string();
    // Nothing encoded means nothing sent, which leaves the cloud copy as it was.
    if (r->UploadData.empty()) return;
    r->OpenSavedGame(true, r->UploadData);
  });
}

// Opens the cloud slot, then either commits data to it or reads it and decodes it into the local
// save. The data is taken by value because the callbacks need it after this call has returned.
void GPGS_Manager::OpenSavedGame(bool writing, std::string data) {
  GameServices* gs = services();
  if (!gs || !gs->IsAuthenticated()) return;
  isSaving = writing;
  // Stays set until FinishRestore, so AutoSave_Data does not start a second read meanwhile.
  if (!writing) restorePending_ = true;
  // The save time is taken at the request: of two uploads the later request is the later save.
  int64_t savedAt = writing ? SaveClockMs() : 0;
  // Lowered once per upload, either when opening the slot fails or when the commit answers,
  // whatever its status.
  if (writing) ++uploadsInFlight_;
  Ref<GPGS_Manager> self(this);
  gs->OpenSavedGame(AutoSaveName, [self, writing, data, savedAt](GameServicesStatus st, const SavedGameMetadata& meta) {
    if (!self) return;
    GameServices* gs = self->services();
    if (st != GameServicesStatus::Success || !gs) {
      if (writing) --self->uploadsInFlight_;
      else self->FinishRestore();
      return;
    }
    if (!writing) {
      gs->ReadSavedGame(meta, [self](GameServicesStatus st, const std::vector<uint8_t>& bytes) {
        if (!self) return;
        // An empty copy counts as checked too: there is nothing in the cloud that an upload could
        // overwrite.
        if (st == GameServicesStatus::Success) self->cloudChecked_ = true;
        if (st == GameServicesStatus::Success && !bytes.empty() && self->SDM) {
          std::string text = AsciiText(bytes);
          // Only a positive result from DecodeData counts as a restore; otherwise the flag stays
          // 0.
          if (self->SDM->DecodeData(text) > 0) {
            PlayerPrefs::SetInt(kAutoLoadedData, 1);
            PlayerPrefs::Save();
            AnalyticsManager::LogEvent_GA("Cloud_Save", "Auto_Restore", "Successfull");
          }
        }
        // Must run after a failed read as well, or restorePending_ would stay set and block later
        // reads from AutoSave_Data.
        self->FinishRestore();
      });
      return;
    }
    gs->CommitSavedGame(meta, AsciiBytes(data), "Saved at : " + LocalDateTime(), savedAt,
                        [self](GameServicesStatus, const SavedGameMetadata&) {
                          if (self) --self->uploadsInFlight_;
                        });
  });
}

// Ends every read, good or bad, and starts the upload that was waiting for it.
void GPGS_Manager::FinishRestore() {
  restorePending_ = false;
  if (onStateChanged) onStateChanged();
  // Worked out before the flag is cleared on the next line.
  bool upload = uploadAfterRestore_ && cloudChecked_;
  uploadAfterRestore_ = false;  // a failed read drops it; the next request reads again
  // This cannot loop back into another read, because cloudChecked_ is now true and AutoSave_Data
  // goes on to the upload.
  if (upload) AutoSave_Data();
}

}  // namespace game
