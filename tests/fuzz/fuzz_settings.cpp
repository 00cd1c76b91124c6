// The game's settings file (settings.json): any bytes give settings (defaults for what is bad).
#include <cstdint>

#include "platform/services/web_request.h"
#include "services/game_settings.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  game::GameSettings s = game::GameSettings::Parse(fuzz::Text(data, size), "settings.json");
  // Each address must be empty or pass IsFetchableUrl as it stands. Comparing pointers singles out
  // promotionHost, which may also pass with a slash appended, so a host stored without its final
  // slash is still accepted.
  for (const std::string* url : {&s.promotionHost, &s.downloadLink, &s.facebookUrl, &s.twitterUrl, &s.youtubeUrl,
                                 &s.connectivityUrl})
    fuzz::Require(url->empty() || qf::WebRequest::IsFetchableUrl(*url) ||
                      (url == &s.promotionHost && qf::WebRequest::IsFetchableUrl(*url + "/")),
                  "only web addresses are taken");
  return 0;
}
