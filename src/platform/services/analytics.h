// Analytics service: one event is a category, a name and a value. The desktop sink appends each
// event as one JSON line {"time","category","name","value"} to analytics.jsonl in the data folder
// and, when asked, echoes it to standard output. Failures are logged, never reported to the player.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace qf {

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void LogEvent(const std::string& category, const std::string& name, const std::string& value) = 0;
};

class JsonLinesAnalyticsSink final : public AnalyticsSink {
 public:
  JsonLinesAnalyticsSink(std::string path, bool echoToStdout);
  ~JsonLinesAnalyticsSink() override;
  void LogEvent(const std::string& category, const std::string& name, const std::string& value) override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool echo_;
  FILE* file_ = nullptr;
  bool warned_ = false;
};

class Analytics {
 public:
  // Installs the sink events go to; without one, events are dropped.
  static void SetSink(std::shared_ptr<AnalyticsSink> sink);
  static AnalyticsSink* sink();
  static void LogEvent(const std::string& category, const std::string& name, const std::string& value);
};

}  // namespace qf
