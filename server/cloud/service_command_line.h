// The command line of quillfen-cloud.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cloud_service.h"

namespace qf::cloud {

struct CloudCommandLine {
  std::string bind = "127.0.0.1";
  int port = 8480;
  std::string db = "sqlite:quillfen-cloud.db";
  CloudServiceOptions service;
  bool help = false;
};

extern const char* const kCloudUsage;

// nullopt with a one-line reason in error for an unknown option or a bad value.
std::optional<CloudCommandLine> ParseCloudCommandLine(const std::vector<std::string>& args, std::string* error);

}  // namespace qf::cloud
