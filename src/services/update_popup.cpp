/*
 * Decides at start whether to show the update notice or to pass control on through DRM, and
 * handles the buttons of the notice. HandOver is the one place that calls DRM and hides the popup.
 */
#include "services/update_popup.h"

#include "platform/services/system_opener.h"
#include "services/analytics_manager.h"
#include "services/game_settings.h"
#include "services/update_checker.h"

namespace game {
using namespace qf;

void UpdatePopup::HandOver() {
  if (DRM) DRM();
  if (PopupUpdate) PopupUpdate->SetActive(false);
}

void UpdatePopup::Start() {
  if (DownloadLink.empty()) DownloadLink = GameSettings::Load().downloadLink;
  // The checker's flag is read once here, so it has to be set before this Start runs for the
  // notice to appear.
  UpdateChecker* checker = Engine::Current().FindObjectOfType<UpdateChecker>(true);
  if (!checker || !checker->IsUpdateAvailable || ShownUpdatePopup) {
    HandOver();
    return;
  }
  Debug::Log("Update popup will show");
  // The flag is static, so it outlives this component: a later UpdatePopup in the same run goes
  // straight to HandOver.
  ShownUpdatePopup = true;
  if (PopupUpdate) PopupUpdate->SetActive(true);
  if (checker->HasMessage && T) T->text = checker->MessageData;
}

void UpdatePopup::OpenStorePage() {
  if (DownloadLink.empty()) {
    Debug::LogWarning("update: no store page address set (download_link)");
    return;
  }
  SystemOpener::Open(DownloadLink);
}

void UpdatePopup::OnClickUpdateNow() {
  HandOver();
  AnalyticsManager::LogEvent_GA("Button_Clicks", "UpdateAvailable_Popup", "Update_Now");
  OpenStorePage();
}

void UpdatePopup::OnClick_Later() { AnalyticsManager::LogEvent_GA("Button_Clicks", "UpdateAvailable_Popup", "Later"); }

void UpdatePopup::OnClickUpdateButton() {
  AnalyticsManager::LogEvent_GA("Button_Clicks", "UpdateAvailable_Button", "Clicked");
  OpenStorePage();
}

}  // namespace game
