// Unpredictable identifiers from the operating system's random source: rejoin tokens, service-given
// room names and user ids, process ids.
#pragma once

#include <string>

namespace qf::net {

// bytes random bytes as lower-case hex (2 × bytes characters).
std::string RandomHex(size_t bytes);
// count characters from the upper-case letters and digits that cannot be mistaken for each other.
std::string RandomRoomName(size_t count);
// Compares two secrets in time that does not depend on where they differ.
bool SecretsEqual(const std::string& a, const std::string& b);

}  // namespace qf::net
