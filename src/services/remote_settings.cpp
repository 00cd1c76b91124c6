/*
 * Registers the in-app defaults before starting the fetch, so reads have a fallback value.
 */
#include "services/remote_settings.h"

#include "platform/services/remote_config.h"

namespace game {

void StartRemoteSettings() {
  qf::RemoteConfig::SetDefaults({{kReviewsPopup, "google"}, {kReviewPopupLevels, "16,26,36,46,56"}});
  qf::RemoteConfig::FetchAndActivate();
}

}  // namespace game
