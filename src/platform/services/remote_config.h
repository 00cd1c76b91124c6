// Remote settings: text values by key. Defaults are set first; FetchAndActivate then reads
// remote_config.json in the data folder (an object of key → text). Readers get whatever is active:
// the default until a fetch has been activated. A file that cannot be read is logged and the
// defaults stay.
#pragma once

#include <map>
#include <string>

namespace qf {

class RemoteConfig {
 public:
  static void SetDefaults(const std::map<std::string, std::string>& defaults);
  // Reads the published values from path (default: remote_config.json in the data folder).
  // Returns false when there was nothing usable; the active values are then unchanged.
  static bool FetchAndActivate(const std::string& path = "");
  // Adds the values of one published file (text) to *values; false, logged, when it is not a
  // JSON object. label names the file in the log.
  static bool Parse(const std::string& text, const std::string& label, std::map<std::string, std::string>* values);
  static std::string GetString(const std::string& key);
  static void Reset();
};

}  // namespace qf
