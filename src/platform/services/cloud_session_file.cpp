/*
 * Loads and stores the remembered sign-in as a small JSON object. Read answers nullopt for
 * whatever it cannot use, and Write builds the complete file beside the old one before swapping it
 * in, so a reader of path sees either the old session or the new one.
 */
#include "platform/services/cloud_session_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/debug.h"

namespace qf {

std::optional<CloudSession> CloudSessionFile::Read(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  // With exceptions off, bad text yields a discarded value, tested next.
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Debug::LogWarning("cloud session: " + path + " is damaged; signing in again");
    return std::nullopt;
  }
  CloudSession s;
  // A missing or non-string field becomes empty; get on the wrong type would throw.
  auto text = [&](const char* key) { return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : ""; };
  s.backend = text("backend");
  s.address = text("address");
  s.account = text("account");
  s.token = text("token");
  if (j.contains("expires_at_ms") && j["expires_at_ms"].is_number_integer()) s.expiresAtMs = j["expires_at_ms"].get<int64_t>();
  // Address and token may be empty, but a session needs both a backend and an account.
  if (s.backend.empty() || s.account.empty()) return std::nullopt;
  return s;
}

bool CloudSessionFile::Write(const std::string& path, const CloudSession& s) {
  nlohmann::json j = {{"backend", s.backend}, {"address", s.address}, {"account", s.account},
                      {"token", s.token},     {"expires_at_ms", s.expiresAtMs}};
  std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string tmp = path + ".tmp";
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    Debug::LogWarning("cloud session: cannot write " + tmp);
    return false;
  }
  ::fchmod(fd, 0600);  // whatever the umask says
  // fsync comes before the rename, so the new name does not point at data still unwritten after a
  // power cut.
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  // close stands first in the condition so that it runs even after a failed write.
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    Debug::LogWarning("cloud session: cannot write " + path);
    return false;
  }
  return true;
}

void CloudSessionFile::Remove(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace qf
