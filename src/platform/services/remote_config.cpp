/*
 * Holds one process-wide table of text values and answers lookups from its active half.
 * SetDefaults fills the gaps in it, and FetchAndActivate lays the values of a file over it,
 * replacing the table only after Parse has succeeded.
 */
#include "platform/services/remote_config.h"

#include <nlohmann/json.hpp>

#include "platform/core/data_dir.h"
#include "platform/core/debug.h"
#include "platform/core/json_text.h"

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
  // Only keys without an active value are filled, so defaults set after a fetch do not undo it:
  // with "a" active as "2", a default of "1" leaves "2".
  for (auto& [k, v] : defaults)
    if (!S().active.count(k)) S().active[k] = v;
}

bool RemoteConfig::FetchAndActivate(const std::string& pathIn) {
  std::string path = pathIn.empty() ? DataDir::File("remote_config.json") : pathIn;
  std::string text;
  if (!ReadTextFile(path, &text)) return false;  // nothing published: the defaults stay, quietly
  // Parse works on a copy that starts from the active values, so keys the file does not name keep
  // what they had.
  std::map<std::string, std::string> next = S().active;
  if (!Parse(text, path, &next)) return false;
  S().active = std::move(next);
  return true;
}

bool RemoteConfig::Parse(const std::string& text, const std::string& label, std::map<std::string, std::string>* values) {
  nlohmann::json j;
  std::string error;
  if (!ParseJsonText(text, &j, &error)) {
    Debug::LogWarning("remote settings: " + label + ": " + error + "; keeping the defaults");
    return false;
  }
  if (!j.is_object()) {
    Debug::LogWarning("remote settings: " + label + " is not a JSON object; keeping the defaults");
    return false;
  }
  for (auto& [k, v] : j.items()) {
    // Strings are taken apart from the rest because dump() would keep their quotes. Numbers and
    // booleans become their JSON text, such as 3 to "3" and true to "true"; null, lists and
    // objects are skipped without failing the file.
    if (v.is_string())
      (*values)[k] = v.get<std::string>();
    else if (v.is_number() || v.is_boolean())
      (*values)[k] = v.dump();
    else
      Debug::LogWarning("remote settings: value of '" + k + "' in " + label + " is not text; ignored");
  }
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
