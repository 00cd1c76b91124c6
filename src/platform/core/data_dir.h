// The player's data folder: $XDG_DATA_HOME/quillfen (default ~/.local/share/quillfen),
// overridden by QUILLFEN_DATA_DIR, overridden in turn by --data-dir.
#pragma once

#include <string>

namespace qf {

class DataDir {
 public:
  // Resolves the folder (cliOverride wins when non-empty), creates it (and missing parents)
  // with mode 0700 and makes it current.
  // Returns false with a message in error when the folder cannot be created.
  static bool Init(const std::string& cliOverride, std::string* error);
  static std::string Resolve(const std::string& cliOverride);
  static const std::string& Path();
  static std::string File(const std::string& name);
  static void Set(const std::string& path);
};

}  // namespace qf
