/*
 * Turns the settings text into a GameSettings value, starting from the defaults and overwriting a
 * field only after its value passes a check. Load picks the path and reads the file, and Parse
 * does the rest, so text from any source meets the same rules. A bad field costs only itself,
 * while unreadable JSON costs the whole set.
 */
#include "services/game_settings.h"

#include "platform/services/ad_load_behaviour.h"

#include <nlohmann/json.hpp>

#include "platform/core/data_dir.h"
#include "platform/core/debug.h"
#include "platform/core/json_text.h"
#include "platform/services/web_request.h"

namespace game {

GameSettings GameSettings::Parse(const std::string& text, const std::string& label) {
  GameSettings s;
  nlohmann::json j;
  std::string error;
  if (!qf::ParseJsonText(text, &j, &error)) {
    qf::Debug::LogWarning("settings: " + label + ": " + error + "; using the defaults");
    return s;
  }
  if (!j.is_object()) {
    qf::Debug::LogWarning("settings: " + label + " is not a JSON object; using the defaults");
    return s;
  }
  // Copies one address into its field. An absent key returns silently, and an empty string is
  // accepted as a value, so a file can leave an address blank without a warning.
  auto take = [&](const char* key, std::string* out) {
    if (!j.contains(key)) return;
    const auto& v = j[key];
    if (v.is_string() && (v.get<std::string>().empty() || qf::WebRequest::IsFetchableUrl(v.get<std::string>()))) {
      *out = v.get<std::string>();
      return;
    }
    qf::Debug::LogWarning(std::string("settings: ") + label + ": " + key + " is not an http or https address; ignored");
  };
  // Trailing slashes go because request paths are appended with their own leading slash; a host
  // ending in "//" loses both.
  take("promotion_host", &s.promotionHost);
  while (!s.promotionHost.empty() && s.promotionHost.back() == '/') s.promotionHost.pop_back();
  take("download_link", &s.downloadLink);
  take("facebook_url", &s.facebookUrl);
  take("twitter_url", &s.twitterUrl);
  take("youtube_url", &s.youtubeUrl);
  take("connectivity_url", &s.connectivityUrl);
  take("cloud_address", &s.cloudAddress);
  while (!s.cloudAddress.empty() && s.cloudAddress.back() == '/') s.cloudAddress.pop_back();
  if (j.contains("cloud_backend")) {
    const auto& v = j["cloud_backend"];
    if (v.is_string() && (v == "local" || v == "service"))
      s.cloudBackend = v.get<std::string>();
    else
      qf::Debug::LogWarning("settings: " + label + ": cloud_backend must be \"local\" or \"service\"; using local");
  }
  // The parsed behaviour in b is discarded: parsing serves only as the validity check, and the
  // setting stays text.
  if (j.contains("ads")) {
    const auto& v = j["ads"];
    qf::AdLoadBehaviour b;
    std::string error;
    if (v.is_string() && qf::AdLoadBehaviour::Parse(v.get<std::string>(), &b, &error))
      s.ads = v.get<std::string>();
    else
      qf::Debug::LogWarning("settings: " + label + ": ads must be ready, slow, fail or fail-first-N; using ready");
  }
  if (j.contains("cloud_account")) {
    const auto& v = j["cloud_account"];
    if (v.is_string()) s.cloudAccount = v.get<std::string>();
    else qf::Debug::LogWarning("settings: " + label + ": cloud_account is not a text; ignored");
  }
  return s;
}

GameSettings GameSettings::Load(const std::string& pathIn) {
  std::string path = pathIn.empty() ? qf::DataDir::File(kFileName) : pathIn;
  std::string text;
  // Returns before Parse, so a file that cannot be read logs nothing here.
  if (!qf::ReadTextFile(path, &text)) return {};
  return Parse(text, path);
}

}  // namespace game
