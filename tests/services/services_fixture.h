// Shared set-up for the service tests: an engine with web requests and the desktop opener, a
// fresh preferences store, a data folder of its own, and the analytics events recorded in memory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/core.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/analytics.h"
#include "platform/services/system_opener.h"
#include "platform/services/web_request_system.h"

namespace svctest {

using Event = std::tuple<std::string, std::string, std::string>;

class RecordingSink final : public qf::AnalyticsSink {
 public:
  std::vector<Event> events;
  void LogEvent(const std::string& c, const std::string& n, const std::string& v) override {
    events.emplace_back(c, n, v);
  }
};

// A stand-in for xdg-open that appends each argument it gets, one per line, to a file.
inline std::string WriteRecorderScript(const std::filesystem::path& dir) {
  auto script = dir / "record-open";
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" << (dir / "opened.txt").string()
                        << "\"; done\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return script.string();
}

inline std::vector<std::string> ReadLines(const std::filesystem::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

struct Fixture : ::testing::Test {
  std::filesystem::path dir;
  std::unique_ptr<qf::Engine> engine;
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  qf::SystemOpener* opener = nullptr;
  std::string previousData;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("qf_svc_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    previousData = qf::DataDir::Path();
    qf::DataDir::Set(dir.string());
    // Service checks need no saved progress: a memory store, fresh for each test.
    qf::PlayerPrefs::UseMemoryStore();
    qf::Analytics::SetSink(sink);
    NewEngine();
  }
  void TearDown() override {
    engine.reset();
    qf::Analytics::SetSink(nullptr);
    qf::DataDir::Set(previousData);
    std::filesystem::remove_all(dir);
  }
  // A fresh engine (a new run of the app) with web requests and a recording opener.
  void NewEngine() {
    engine.reset();
    engine = std::make_unique<qf::Engine>();
    engine->AddSystem<qf::WebRequestSystem>();
    opener = engine->AddSystem<qf::SystemOpener>(WriteRecorderScript(dir));
  }
  // What the opener was asked to open, sorted: each open is its own child process, so two opens
  // started in one frame may append in either order.
  std::vector<std::string> Opened() {
    // Wait (up to 20 s on a loaded machine) for every child to be reaped.
    for (int i = 0; i < 10000 && opener->running() > 0; ++i) {
      engine->RunFrames(1);
      usleep(2000);
    }
    auto lines = ReadLines(dir / "opened.txt");
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  std::vector<Event> EventsOf(const std::string& category) const {
    std::vector<Event> out;
    for (auto& e : sink->events)
      if (std::get<0>(e) == category) out.push_back(e);
    return out;
  }
};

}  // namespace svctest
