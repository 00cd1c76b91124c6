/*
 * Creates folders and files with owner-only modes and replaces whole files by way of a temporary.
 * OpenPrivateFile does the opening for writing; the append stream and the replacement go through
 * it with flags of their own. Failures come back as false, -1 or null, and messages are built from
 * errno, so no other system call may come between a failure and its message.
 */
#include "platform/core/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace qf {

bool MakePrivateFolder(const std::string& path, std::string* error) {
  std::filesystem::path p(path);
  std::filesystem::path built;
  for (const auto& part : p) {
    built /= part;
    // An absolute "/a/b" splits into "/", "a" and "b": the bare root is skipped, then "/a" and
    // "/a/b" are made in turn.
    if (built == built.root_path()) continue;
    if (::mkdir(built.c_str(), 0700) == 0 || errno == EEXIST) continue;
    if (error) *error = "cannot create the folder " + built.string() + ": " + std::strerror(errno);
    return false;
  }
  // EEXIST also comes back when a plain file holds the name, so the finished path must prove to be
  // a folder.
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = "cannot create the folder " + path + ": not a folder";
    return false;
  }
  return true;
}

int OpenPrivateFile(const std::string& path, int extraFlags) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | extraFlags, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::FILE* OpenPrivateAppend(const std::string& path) {
  int fd = OpenPrivateFile(path, O_APPEND);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "a");
  // fdopen takes over the descriptor only when it succeeds.
  if (!f) ::close(fd);
  return f;
}

bool WritePrivateFile(const std::string& path, const std::string& data, std::string* error) {
  const std::string tmp = path + ".tmp";
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
  };
  // Whatever sits under the temporary name (a leftover, or a planted link) goes; the link's
  // target is never opened.
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return fail("cannot replace " + tmp);
  int fd = OpenPrivateFile(tmp, O_EXCL | O_TRUNC);
  if (fd < 0) return fail("cannot write " + tmp);
  size_t off = 0;
  bool ok = true;
  while (ok && off < data.size()) {
    // A write may take fewer bytes than asked: if 4 of 10 go out, off becomes 4 and the next call
    // sends the other 6.
    ssize_t w = ::write(fd, data.data() + off, data.size() - off);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) ok = false;
    else off += static_cast<size_t>(w);
  }
  // The data must be on disk before the rename, or a crash could leave the final name on
  // incomplete contents.
  ok = ok && ::fsync(fd) == 0;
  int savedErrno = errno;
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    if (errno == 0) errno = savedErrno;
    // The message is built before the unlink, which may change errno.
    bool r = fail("cannot save " + path);
    ::unlink(tmp.c_str());
    return r;
  }
  std::string dir = std::filesystem::path(path).parent_path().string();
  // The rename is an entry in the folder, so the folder is synced too; failure here is ignored
  // because the new file is already in place.
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace qf
