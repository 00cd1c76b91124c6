/*
 * Turns the arguments of the room service into a ServiceCommandLine. One loop takes an option and
 * its value at a time, checks the value with ParseInt or ParseSeconds, and stores it in the
 * relay's options; the first problem ends parsing with a one-line reason. Options not given keep
 * the defaults of the structs.
 */
#include "service_options.h"

#include <charconv>
#include <cmath>

namespace qf::rooms {

// The ranges in this text are also written into the checks of ParseServiceCommandLine; change both
// together.
const char* const kUsage =
    "usage: quillfen-rooms [--port P] [--bind ADDR] [--advertise HOST] [--max-peers N]\n"
    "                      [--max-per-address N] [--rejoin-seconds S] [--stats-interval S]\n"
    "                      [--directory redis://HOST[:PORT][/DB] | unix:PATH]\n"
    "  --port P             UDP port to listen on (default 5055; 0 picks a free one)\n"
    "  --bind ADDR          address to listen on (default 0.0.0.0)\n"
    "  --advertise HOST     host other processes send clients to (default: the bind address, or 127.0.0.1)\n"
    "  --max-peers N        connections at most, 1-4095 (default 1024)\n"
    "  --max-per-address N  connections from one address at most (default 64)\n"
    "  --rejoin-seconds S   how long a dropped player may come back (default 30)\n"
    "  --stats-interval S   print rooms, peers, messages/s and bytes/s every S seconds (default: never)\n"
    "  --directory URL      share rooms with other processes through Redis (default: in memory)\n";

namespace {

// The whole text must be a number within min and max: "80x" stops at the x and fails, as do an
// empty text and a leading space. On failure out keeps its value.
bool ParseInt(const std::string& text, long min, long max, long* out) {
  long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
  *out = v;
  return true;
}

bool ParseSeconds(const std::string& text, double min, double max, double* out) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // Empty text is tested by itself because strtod would leave end at the terminator, as if all had
  // been read. strtod also accepts "nan", which would pass both range comparisons, hence isfinite.
  if (text.empty() || *end != '\0' || !std::isfinite(v) || v < min || v > max) return false;
  *out = v;
  return true;
}

}  // namespace

std::optional<ServiceCommandLine> ParseServiceCommandLine(const std::vector<std::string>& args, std::string* error) {
  ServiceCommandLine line;
  // Its nullopt converts to the function's return type, so an error can be set and returned in one
  // statement.
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--help" || option == "-h") {
      // Parsing goes on, so a bad option after --help is still an error.
      line.help = true;
      continue;
    }
    if (option.rfind("--", 0) != 0) return fail("unexpected argument \"" + option + "\"");
    if (i + 1 >= args.size()) return fail(option + " needs a value");
    // Moves i past the value, so the loop does not read it as an option; a value may therefore
    // begin with dashes. If an option is repeated, the last one wins.
    const std::string& value = args[++i];
    long n = 0;
    double s = 0;
    if (option == "--port") {
      if (!ParseInt(value, 0, 65535, &n)) return fail("--port must be 0-65535, got \"" + value + "\"");
      line.service.port = static_cast<uint16_t>(n);
    } else if (option == "--bind") {
      if (value.empty()) return fail("--bind needs an address");
      line.service.bindAddress = value;
    } else if (option == "--advertise") {
      if (value.empty()) return fail("--advertise needs a host");
      line.service.advertiseHost = value;
    } else if (option == "--max-peers") {
      if (!ParseInt(value, 1, 4095, &n)) return fail("--max-peers must be 1-4095, got \"" + value + "\"");
      line.service.maxPeers = static_cast<int>(n);
    } else if (option == "--max-per-address") {
      if (!ParseInt(value, 1, 4095, &n)) return fail("--max-per-address must be 1-4095, got \"" + value + "\"");
      line.service.maxPeersPerAddress = static_cast<int>(n);
    } else if (option == "--rejoin-seconds") {
      if (!ParseSeconds(value, 0, 3600, &s)) return fail("--rejoin-seconds must be 0-3600, got \"" + value + "\"");
      line.service.rejoinWindowSeconds = s;
    } else if (option == "--stats-interval") {
      // Zero is refused; leaving the option out is how to get no statistics.
      if (!ParseSeconds(value, 0.1, 86400, &s)) return fail("--stats-interval must be 0.1-86400 seconds, got \"" + value + "\"");
      line.service.statsIntervalSeconds = s;
    } else if (option == "--directory") {
      // Only the prefix is checked here; ParseRedisTarget examines the rest when main uses the
      // text.
      if (value.rfind("redis://", 0) != 0 && value.rfind("unix:", 0) != 0)
        return fail("--directory must be redis://HOST[:PORT][/DB] or unix:PATH, got \"" + value + "\"");
      line.directory = value;
    } else {
      return fail("unknown option " + option);
    }
  }
  return line;
}

}  // namespace qf::rooms
