/*
 * Draws each identifier from one operating-system random device per thread, a fresh word for each
 * byte or letter, and compares secrets without stopping at the first mismatch.
 */
#include "platform/net/relay/secure_random.h"

#include <random>

namespace qf::net {
namespace {

uint32_t RandomWord() {
  thread_local std::random_device device;  // getrandom() / /dev/urandom in libstdc++
  return device();
}

}  // namespace

std::string RandomHex(size_t bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  for (size_t i = 0; i < bytes; ++i) {
    uint32_t b = RandomWord() & 0xff;
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

std::string RandomRoomName(size_t count) {
  static const char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";  // 32, no I/1/O/0
  std::string out;
  // 32 divides the 2^32 possible words evenly, so no letter is favoured; the divisor must equal
  // the alphabet's length.
  for (size_t i = 0; i < count; ++i) out.push_back(kLetters[RandomWord() % 32]);
  return out;
}

bool SecretsEqual(const std::string& a, const std::string& b) {
  // Two empty strings do not match, so an unset secret cannot pass.
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace qf::net
