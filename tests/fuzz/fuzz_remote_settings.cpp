// Published remote settings (remote_config.json): any bytes give values or keep the defaults.
#include <cstdint>

#include "platform/services/remote_config.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  std::map<std::string, std::string> values{{"ReviewsPopup", "1"}};
  if (!qf::RemoteConfig::Parse(fuzz::Text(data, size), "remote_config.json", &values))
    fuzz::Require(values.size() == 1 && values["ReviewsPopup"] == "1", "a refused file changes nothing");
  return 0;
}
