/*
 * Renames a damaged file to a free, time-stamped name beside it, so the original name can be used
 * again.
 */
#include "platform/core/set_aside.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace qf {
namespace {

std::string LocalStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

std::string SetAsideSuffix(const std::string& path) {
  const std::string stamp = ".corrupt-" + LocalStamp();
  std::string suffix = stamp;
  std::error_code ec;
  // symlink_status looks at a link itself, so even a link with no target counts as a taken name.
  // This matters because rename would silently replace an existing file.
  for (int n = 2; std::filesystem::symlink_status(path + suffix, ec).type() != std::filesystem::file_type::not_found;
       ++n)
    suffix = stamp + "-" + std::to_string(n);
  return suffix;
}

std::string SetAside(const std::string& path, std::string* error) {
  std::string target = path + SetAsideSuffix(path);
  // The new name only adds a suffix, so the file stays in its folder and no bytes are copied.
  if (std::rename(path.c_str(), target.c_str()) != 0) {
    if (error) *error = "cannot move " + path + " aside: " + std::strerror(errno);
    return "";
  }
  return target;
}

}  // namespace qf
