/*
 * Fills the addresses the scene left empty from the game settings, then sends the three click
 * handlers through one Open that logs and launches.
 */
#include "services/social_buttons.h"

#include "platform/services/system_opener.h"
#include "services/analytics_manager.h"
#include "services/game_settings.h"

namespace game {
using namespace qf;

void SocialButtons::Start() {
  GameSettings s = GameSettings::Load();
  if (FacebookUrl.empty()) FacebookUrl = s.facebookUrl;
  if (TwitterUrl.empty()) TwitterUrl = s.twitterUrl;
  if (YoutubeUrl.empty()) YoutubeUrl = s.youtubeUrl;
}

// The click is logged before the address check, so a tap on a button without an address still
// counts in the analytics.
void SocialButtons::Open(const char* network, const std::string& url) {
  AnalyticsManager::LogEvent_GA("Promotion_Clicks", "Social_Buttons", network);
  if (url.empty()) {
    Debug::LogWarning(std::string("social: no address set for ") + network);
    return;
  }
  SystemOpener::Open(url);
}

void SocialButtons::On_Facebook_Click() { Open("Facebook", FacebookUrl); }
void SocialButtons::On_Twitter_Click() { Open("Twitter", TwitterUrl); }
void SocialButtons::On_Youtube_Click() { Open("YouTube", YoutubeUrl); }

}  // namespace game
