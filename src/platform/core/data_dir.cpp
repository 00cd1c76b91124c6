/*
 * Chooses the player's data folder and keeps it in one process-wide string. Init stores the path
 * only after the folder exists, while Set stores it without creating anything. Until one of them
 * has run, File returns the bare name, which is relative to the working directory.
 */
#include "platform/core/data_dir.h"

#include <cstdlib>

#include "platform/core/private_file.h"

namespace qf {
namespace {
std::string& Current() {
  static std::string path;
  return path;
}
}  // namespace

std::string DataDir::Resolve(const std::string& cliOverride) {
  if (!cliOverride.empty()) return cliOverride;
  // Empty variables count as unset. With only HOME=/home/a the result is
  // /home/a/.local/share/quillfen.
  if (const char* env = std::getenv("QUILLFEN_DATA_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/quillfen";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/quillfen";
}

bool DataDir::Init(const std::string& cliOverride, std::string* error) {
  std::string path = Resolve(cliOverride);
  // Only the player reads their data: the folders made here are 0700.
  std::string why;
  if (!MakePrivateFolder(path, &why)) {
    if (error) *error = "cannot create the data folder " + path + " (" + why + ")";
    return false;
  }
  Current() = path;
  return true;
}

const std::string& DataDir::Path() { return Current(); }
std::string DataDir::File(const std::string& name) { return Current().empty() ? name : Current() + "/" + name; }
void DataDir::Set(const std::string& path) { Current() = path; }

}  // namespace qf
