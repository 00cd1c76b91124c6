// CloudSessionFile: what this device remembers of a game-services sign-in — the backend, the
// service address, the account and, for the service backend, the session token with its expiry.
// The file is created with mode 0600 (only the user can read it) and replaced atomically; a
// password is never part of it. A missing or damaged file reads as "no session".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qf {

struct CloudSession {
  std::string backend;  // "local" or "service"
  std::string address;  // service address; empty for local
  std::string account;
  std::string token;       // empty for local
  int64_t expiresAtMs = 0;  // 0 for local (no expiry)
};

class CloudSessionFile {
 public:
  static constexpr const char* kFileName = "cloud_session.json";

  static std::optional<CloudSession> Read(const std::string& path);
  // Writes through a 0600 temporary file and a rename; false (with a log line) when it cannot.
  static bool Write(const std::string& path, const CloudSession& session);
  static void Remove(const std::string& path);
};

}  // namespace qf
