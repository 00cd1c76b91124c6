// Shared by the fuzz targets: quiet logging (a fuzzer runs a target millions of times; the
// sanitizers' reports still reach standard error) and a check that stops the run with a crash,
// so libFuzzer saves the input, when a property the game relies on does not hold.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/debug.h"

namespace fuzz {

inline void QuietLog() {
  // Above Error: no line reaches the console.
  qf::Debug::SetConsoleLevel(static_cast<qf::Debug::Level>(static_cast<int>(qf::Debug::Level::Error) + 1));
}

inline void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz: property does not hold: %s\n", what);
  std::abort();
}

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace fuzz
