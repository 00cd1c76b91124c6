// GameSettings: the addresses the game points at, read from settings.json in the data folder.
//
//   { "promotion_host": "https://promo.example.org",      update notice and more-games list;
//                                                          empty (the default) = never fetched
//     "download_link":  "https://store.example.org/app",  the app's own store page
//     "facebook_url": "...", "twitter_url": "...", "youtube_url": "...",   the social pages
//     "connectivity_url": "https://example.org/204",     the internet check; empty (the
//                                                          default) = no request, reported offline
//     "cloud_backend": "local",          game services: "local" (the default: a cloud folder on
//                                        this machine, no network) or "service" (quillfen-cloud)
//     "cloud_address": "http://127.0.0.1:8480",   the quillfen-cloud service (for "service")
//     "cloud_account": "name",
//     "ads": "ready" }                   rewarded videos on the desktop: ready (the default),
//                                        slow, fail or fail-first-N (see AdLoadBehaviour)          the account to sign in with (local: silently; service:
//                                        offered in the sign-in popup, which asks the password)
//
// Every field is optional. Only http/https addresses are taken; anything else (or a file that is
// not a JSON object) is logged and the field keeps its default. Read on demand, no cache.
#pragma once

#include <string>

namespace game {

struct GameSettings {
  std::string promotionHost;  // no trailing '/'
  std::string downloadLink;
  std::string facebookUrl;
  std::string twitterUrl;
  std::string youtubeUrl;
  std::string connectivityUrl;
  std::string cloudBackend = "local";
  std::string cloudAddress;
  std::string cloudAccount;
  std::string ads = "ready";

  static constexpr const char* kFileName = "settings.json";
  // path empty: settings.json in the data folder. A missing file gives the defaults quietly.
  static GameSettings Load(const std::string& path = "");
  static GameSettings Parse(const std::string& text, const std::string& label);
};

}  // namespace game
