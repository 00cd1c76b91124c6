/*
 * Sends events to one process-wide sink and writes them as JSON lines. Analytics forwards to
 * whatever SetSink installed last; the file sink stamps each event with UTC time, serialises it
 * once and uses that same line for the file and the echo. A file that cannot be opened disables
 * only the file half.
 */
#include "platform/services/analytics.h"

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/core/debug.h"
#include "platform/core/private_file.h"

namespace qf {
namespace {
// Built on first call, so it works even when used during static initialisation elsewhere.
std::shared_ptr<AnalyticsSink>& Sink() {
  static std::shared_ptr<AnalyticsSink> sink;
  return sink;
}

std::string IsoNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  // strftime stops at whole seconds, so the milliseconds are taken separately from the same
  // instant: 1700000000123 ms gives 123.
  int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", std::gmtime(&t));
  char out[48];
  std::snprintf(out, sizeof out, "%s.%03dZ", buf, ms);
  return out;
}
}  // namespace

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::string path, bool echo) : path_(std::move(path)), echo_(echo) {
  file_ = OpenPrivateAppend(path_);
  if (!file_) Debug::LogWarning("analytics: cannot open " + path_ + "; events are not recorded");
}

JsonLinesAnalyticsSink::~JsonLinesAnalyticsSink() {
  if (file_) std::fclose(file_);
}

void JsonLinesAnalyticsSink::LogEvent(const std::string& category, const std::string& name, const std::string& value) {
  nlohmann::json j = {{"time", IsoNow()}, {"category", category}, {"name", name}, {"value", value}};
  // Invalid UTF-8 in a value must not lose the event: replace bad bytes.
  std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (file_) {
    // Flushed per event, so lines already logged survive a crash of the process.
    if (std::fprintf(file_, "%s\n", line.c_str()) < 0 || std::fflush(file_) != 0) {
      // Warns on the first failure only; later events still try to write.
      if (!warned_) Debug::LogWarning("analytics: writing " + path_ + " failed");
      warned_ = true;
    }
  }
  if (echo_) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
}

void Analytics::SetSink(std::shared_ptr<AnalyticsSink> sink) { Sink() = std::move(sink); }
AnalyticsSink* Analytics::sink() { return Sink().get(); }
void Analytics::LogEvent(const std::string& c, const std::string& n, const std::string& v) {
  if (auto& s = Sink()) s->LogEvent(c, n, v);
}

}  // namespace qf
