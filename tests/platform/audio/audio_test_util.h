// Shared helpers for the audio tests: a temporary folder, captured log lines, file bytes.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/debug.h"
#include "tests/support/temp_dir.h"

namespace qf::testing {

// Collects log lines while alive.
class LogCapture {
 public:
  LogCapture() {
    id_ = Debug::AddListener([this](Debug::Level level, const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() { Debug::RemoveListener(id_); }
  bool Contains(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  int id_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

}  // namespace qf::testing
