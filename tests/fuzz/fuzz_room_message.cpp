// Fuzz target: the room service's message decoder, shared by the game and the service. Any bytes
// must decode or be refused without a crash, and whatever decodes must encode back to the very
// same bytes (one layout, read and written from the same field list).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/net/wire/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qf::net::DecodeResult decoded = qf::net::Decode(data, size);
  if (!decoded.message) return 0;
  std::vector<uint8_t> again;
  if (!qf::net::EncodeMessage(*decoded.message, again)) std::abort();
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
  return 0;
}
