// Fuzz target: the flow-file reader (YAML steps and their arguments). Any input must give a flow or
// an error naming a line, never a crash. runFlow names resolve beside /nonexistent-fuzz/flow.yaml, where no
// file exists, so an input never reads other files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/flow/flow_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  game::Flow flow;
  std::string error;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!game::ParseFlowText(text, "/nonexistent-fuzz/flow.yaml", &flow, &error) && error.empty()) __builtin_trap();
  return 0;
}
