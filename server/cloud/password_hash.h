// Password hashes and session tokens with libsodium. Passwords are hashed with Argon2id
// (crypto_pwhash_str: a random salt and the cost limits are part of the stored string), at most
// a few at a time since each costs tens of megabytes. Tokens are 32 random bytes in URL-safe
// base64; the store keeps only their BLAKE2b hash.
#pragma once

#include <memory>
#include <string>

namespace qf::cloud {

enum class HashCost {
  Interactive,  // libsodium's interactive limits (~60 ms, 64 MiB): the service's default
  Minimum,      // the smallest limits, for tests only
};

class PasswordHasher {
 public:
  // False when libsodium cannot start.
  static bool Init();
  explicit PasswordHasher(HashCost cost, int maxConcurrent = 4);

  // Empty on failure (out of memory).
  std::string Hash(const std::string& password);
  bool Verify(const std::string& hash, const std::string& password);
  // Spends the time of one verification, for names that have no account (no timing hint).
  void VerifyNothing(const std::string& password);

 private:
  unsigned long long ops_;
  size_t mem_;
  std::string dummy_;
  class Gate;
  std::shared_ptr<Gate> gate_;
};

std::string NewSessionToken();
std::string TokenHash(const std::string& token);

}  // namespace qf::cloud
