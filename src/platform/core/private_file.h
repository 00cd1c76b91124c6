// Files and folders of the player's data: folders are made 0700 and files 0600 (only the player
// reads them), and nothing is ever written through a symbolic link planted in the data folder
// (every open uses O_NOFOLLOW, temporary files are made with O_EXCL).
#pragma once

#include <cstdio>
#include <string>

namespace qf {

// Creates path and any missing parents with mode 0700; existing folders keep their mode.
bool MakePrivateFolder(const std::string& path, std::string* error);
// open(2) for writing with O_CREAT | O_NOFOLLOW | O_CLOEXEC and mode 0600; extra flags such as
// O_APPEND or O_TRUNC are added. -1 with errno set (ELOOP for a symbolic link).
int OpenPrivateFile(const std::string& path, int extraFlags);
// The same as a stdio stream for appending (the log, the analytics lines); null on failure.
std::FILE* OpenPrivateAppend(const std::string& path);
// Replaces path with data: a fresh temporary beside it, fsync, rename over path, fsync the folder.
// A crash leaves the old or the new file, never a mix. False with *error.
bool WritePrivateFile(const std::string& path, const std::string& data, std::string* error);

}  // namespace qf
