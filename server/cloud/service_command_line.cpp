/*
 * Turns the arguments into a CloudCommandLine, starting from the struct's defaults and overwriting
 * them from left to right, so the last of a repeated option wins. The first bad option ends the
 * parse with nullopt and a reason. error is written without a null check, so callers must pass a
 * string.
 */
#include "service_command_line.h"

#include <charconv>

namespace qf::cloud {

// The defaults quoted here repeat the initialisers in CloudCommandLine and CloudServiceOptions, so
// change them together.
const char* const kCloudUsage =
    "usage: quillfen-cloud [--bind ADDR] [--port P] [--db sqlite:PATH | postgresql://...]\n"
    "                      [--session-hours H] [--hash-cost interactive|minimum]\n"
    "\n"
    "The game's saved-games and achievements service: accounts, sessions, one saved game per\n"
    "account and name (the most recently saved wins), achievements.\n"
    "\n"
    "  --bind ADDR        address to listen on (default 127.0.0.1)\n"
    "  --port P           port (default 8480; 0 picks a free one, printed at start)\n"
    "  --db SPEC          sqlite:PATH (default sqlite:quillfen-cloud.db) or a PostgreSQL URI\n"
    "  --session-hours H  how long a sign-in lasts (default 720)\n"
    "  --hash-cost C      password hashing cost: interactive (default) or minimum (tests only)\n"
    "  -h, --help         show this help\n";

namespace {
// The whole string must be a number within lo to hi: "80x" stops at the x and is refused, as is a
// value too large for long long. On failure *out is left alone.
bool ParseInt(const std::string& s, long long lo, long long hi, long long* out) {
  long long v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v < lo || v > hi) return false;
  *out = v;
  return true;
}
}  // namespace

std::optional<CloudCommandLine> ParseCloudCommandLine(const std::vector<std::string>& args, std::string* error) {
  CloudCommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      // Parsing goes on, so a bad option after --help is still an error.
      cl.help = true;
      continue;
    }
    // Takes the next argument as the value and moves i onto it, so the loop does not read it as an
    // option.
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        *error = a + " needs a value";
        return false;
      }
      *out = args[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--bind") {
      if (!value(&cl.bind)) return std::nullopt;
    } else if (a == "--port") {
      if (!value(&v)) return std::nullopt;
      if (!ParseInt(v, 0, 65535, &n)) {
        *error = "--port must be 0-65535, not \"" + v + "\"";
        return std::nullopt;
      }
      cl.port = static_cast<int>(n);
    } else if (a == "--db") {
      if (!value(&cl.db)) return std::nullopt;
      // Accepts the same prefixes as OpenCloudStore, so a wrong one is reported together with the
      // usage text.
      if (cl.db.rfind("sqlite:", 0) != 0 && cl.db.rfind("postgresql://", 0) != 0 && cl.db.rfind("postgres://", 0) != 0) {
        *error = "--db must be sqlite:PATH or postgresql://..., not \"" + cl.db + "\"";
        return std::nullopt;
      }
    } else if (a == "--session-hours") {
      if (!value(&v)) return std::nullopt;
      if (!ParseInt(v, 1, 24 * 365, &n)) {
        *error = "--session-hours must be 1-8760, not \"" + v + "\"";
        return std::nullopt;
      }
      // n is a long long, which the product needs: 8760 hours is 31536000000 ms, too big for 32
      // bits.
      cl.service.sessionTtlMs = n * 3600 * 1000;
    } else if (a == "--hash-cost") {
      if (!value(&v)) return std::nullopt;
      if (v == "interactive") cl.service.hashCost = HashCost::Interactive;
      else if (v == "minimum") cl.service.hashCost = HashCost::Minimum;
      else {
        *error = "--hash-cost must be interactive or minimum, not \"" + v + "\"";
        return std::nullopt;
      }
    } else {
      *error = "unknown option " + a;
      return std::nullopt;
    }
  }
  return cl;
}

}  // namespace qf::cloud
