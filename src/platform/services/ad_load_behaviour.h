// How the desktop ad network answers loads: "ready" (a video after a short wait), "slow" (a long
// wait), "fail" (every load fails) or "fail-first-N" (the first N loads of the run fail, then
// videos come). Read from settings.json ("ads") and the --ads option.
#pragma once

#include <string>

namespace qf {

struct AdLoadBehaviour {
  float loadSeconds = 1.0f;   // time until a load answers
  int failFirst = 0;          // loads that fail before the first success (-1: all of them)
  float videoSeconds = 6.0f;  // length of a shown video

  // name as above; false with a one-line error for anything else.
  static bool Parse(const std::string& name, AdLoadBehaviour* out, std::string* error);
};

}  // namespace qf
