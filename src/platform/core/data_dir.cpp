#include "platform/core/data_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace qf {
namespace {
std::string& Current() {
  static std::string path;
  return path;
}
}  // namespace

std::string DataDir::Resolve(const std::string& cliOverride) {
  if (!cliOverride.empty()) return cliOverride;
  if (const char* env = std::getenv("QUILLFEN_DATA_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/quillfen";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/quillfen";
}

bool DataDir::Init(const std::string& cliOverride, std::string* error) {
  std::string path = Resolve(cliOverride);
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec || !std::filesystem::is_directory(path)) {
    if (error) *error = "cannot create the data folder " + path + ": " + (ec ? ec.message() : "not a folder");
    return false;
  }
  Current() = path;
  return true;
}

const std::string& DataDir::Path() { return Current(); }
std::string DataDir::File(const std::string& name) { return Current().empty() ? name : Current() + "/" + name; }
void DataDir::Set(const std::string& path) { Current() = path; }

}  // namespace qf
