#include "platform/services/remote_config.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/data_dir.h"
#include "platform/core/debug.h"

namespace qf {
namespace {
struct State {
  std::map<std::string, std::string> defaults;
  std::map<std::string, std::string> active;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void RemoteConfig::SetDefaults(const std::map<std::string, std::string>& defaults) {
  S().defaults = defaults;
  for (auto& [k, v] : defaults)
    if (!S().active.count(k)) S().active[k] = v;
}

bool RemoteConfig::FetchAndActivate(const std::string& pathIn) {
  std::string path = pathIn.empty() ? DataDir::File("remote_config.json") : pathIn;
  std::ifstream in(path);
  if (!in) return false;  // nothing published: the defaults stay, quietly
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Debug::LogWarning("remote settings: " + path + " is not a JSON object; keeping the defaults");
    return false;
  }
  std::map<std::string, std::string> next = S().active;
  for (auto& [k, v] : j.items()) {
    if (v.is_string())
      next[k] = v.get<std::string>();
    else if (v.is_number() || v.is_boolean())
      next[k] = v.dump();
    else
      Debug::LogWarning("remote settings: value of '" + k + "' in " + path + " is not text; ignored");
  }
  S().active = std::move(next);
  return true;
}

std::string RemoteConfig::GetString(const std::string& key) {
  auto it = S().active.find(key);
  return it == S().active.end() ? std::string() : it->second;
}

void RemoteConfig::Reset() {
  S().defaults.clear();
  S().active.clear();
}

}  // namespace qf
