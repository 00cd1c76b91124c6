// Moving a damaged file out of the way without losing it: <file>.corrupt-YYYYMMDD-HHMMSS (local
// time; -2, -3... when that name is taken). The bytes are kept for a person to look at; the
// program then starts that file afresh.
#pragma once

#include <string>

namespace qf {

// The suffix a damaged `path` would get now (".corrupt-20260101-120000", or with "-2"...).
std::string SetAsideSuffix(const std::string& path);
// Renames path to path + SetAsideSuffix(path). Returns the new name, or "" with *error.
std::string SetAside(const std::string& path, std::string* error = nullptr);

}  // namespace qf
