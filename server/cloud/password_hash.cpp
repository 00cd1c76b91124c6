/*
 * Hashes and checks passwords and makes session tokens with libsodium. Hash and Verify each hold a
 * turn at one gate while they compute, which bounds the memory in use at once. Init has to succeed
 * before a hasher is constructed, since the constructor itself calls Hash.
 */
#include "password_hash.h"

#include <sodium.h>

#include <condition_variable>
#include <mutex>

namespace qf::cloud {

// A counting gate: at most n hashes at once, the others wait their turn.
class PasswordHasher::Gate {
 public:
  explicit Gate(int n) : free_(n) {}
  void Enter() {
    std::unique_lock<std::mutex> lock(m_);
    // The condition is tested again after each wakeup, so a spurious one cannot take free_ below
    // zero.
    cv_.wait(lock, [&] { return free_ > 0; });
    --free_;
  }
  void Leave() {
    {
      std::lock_guard<std::mutex> lock(m_);
      ++free_;
    }
    cv_.notify_one();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int free_;
};

namespace {
template <class G>
struct Turn {
  // Giving the turn back in the destructor covers the early return in Hash too.
  explicit Turn(G& gate) : g(gate) { g.Enter(); }
  ~Turn() { g.Leave(); }
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;
  G& g;
};
}  // namespace

// sodium_init returns 1 when it has already run, which also counts as success.
bool PasswordHasher::Init() { return sodium_init() >= 0; }

// The gate must exist before the body calls Hash. A limit below 1 is raised to 1, or Enter would
// wait forever.
PasswordHasher::PasswordHasher(HashCost cost, int maxConcurrent)
    : ops_(cost == HashCost::Minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE),
      mem_(cost == HashCost::Minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE),
      gate_(std::make_shared<Gate>(maxConcurrent < 1 ? 1 : maxConcurrent)) {
  dummy_ = Hash("no account has this password");
}

std::string PasswordHasher::Hash(const std::string& password) {
  char out[crypto_pwhash_STRBYTES];
  Turn<Gate> turn(*gate_);
  if (crypto_pwhash_str(out, password.data(), password.size(), ops_, mem_) != 0) return "";
  return out;
}

bool PasswordHasher::Verify(const std::string& hash, const std::string& password) {
  Turn<Gate> turn(*gate_);
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

// dummy_ was made with this hasher's own limits, so checking against it costs the same as a real
// check.
void PasswordHasher::VerifyNothing(const std::string& password) { Verify(dummy_, password); }

std::string NewSessionToken() {
  unsigned char raw[32];
  randombytes_buf(raw, sizeof raw);
  char out[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
  sodium_bin2base64(out, sizeof out, raw, sizeof raw, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  return out;
}

// Unkeyed and unsalted, so the same token always gives the same 64 hex digits and can be looked up
// by them.
std::string TokenHash(const std::string& token) {
  unsigned char h[32];
  crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, h, sizeof h);
  return hex;
}

}  // namespace qf::cloud
