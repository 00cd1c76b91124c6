/*
 * Turns the option text into load timings and failure counts; out is written only on success, so a
 * rejected name leaves the caller's value alone.
 */
#include "platform/services/ad_load_behaviour.h"

#include <cctype>

namespace qf {

bool AdLoadBehaviour::Parse(const std::string& name, AdLoadBehaviour* out, std::string* error) {
  AdLoadBehaviour b;
  const std::string prefix = "fail-first-";
  if (name == "ready") {
  } else if (name == "slow") {
    b.loadSeconds = 6.0f;
  } else if (name == "fail") {
    b.failFirst = -1;
  } else if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size() && name.size() <= prefix.size() + 4) {
    for (size_t i = prefix.size(); i < name.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
        *error = "ads must be ready, slow, fail or fail-first-N, got '" + name + "'";
        return false;
      }
    // At most four digits get here, so stoi cannot overflow: "fail-first-12" gives 12,
    // "fail-first-0" never fails.
    b.failFirst = std::stoi(name.substr(prefix.size()));
  } else {
    *error = "ads must be ready, slow, fail or fail-first-N, got '" + name + "'";
    return false;
  }
  *out = b;
  return true;
}

}  // namespace qf
