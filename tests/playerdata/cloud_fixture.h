// Shared set-up for the sign-in and cloud-save tests: a data folder and a local cloud folder of
// their own, a fresh preferences store, two levels, recorded analytics, and helpers that put a
// saved game into the cloud or read it back the way another device would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "flow/maximum_level_manager.h"
#include "platform/core/core.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/analytics.h"
#include "platform/services/cloud_session_file.h"
#include "platform/services/local_game_services.h"
#include "platform/services/web_request_system.h"
#include "tests/support/temp_dir.h"

namespace cloudtest {

using Event = std::tuple<std::string, std::string, std::string>;

class RecordingSink final : public qf::AnalyticsSink {
 public:
  std::vector<Event> events;
  void LogEvent(const std::string& c, const std::string& n, const std::string& v) override {
    events.emplace_back(c, n, v);
  }
};

// Runs a standalone backend's answers at once (it is not installed in an engine).
template <class Fn>
void Drain(qf::GameServices& gs, Fn&& pending) {
  for (int i = 0; i < 10 && gs.pendingAnswers() > 0; ++i) gs.OnFrameBegin();
  (void)pending;
}

struct CloudFixture : ::testing::Test {
  qf::testing::TempDir data{"qf-cloud-data"}, cloud{"qf-cloud-root"};
  std::unique_ptr<qf::Engine> engine;
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  std::string previousData;
  int previousLevels = 0;

  void SetUp() override {
    previousData = qf::DataDir::Path();
    qf::DataDir::Set(data.Path());
    previousLevels = game::MaximumLevelManager::MaxTotalLevels;
    game::MaximumLevelManager::MaxTotalLevels = 2;
    qf::PlayerPrefs::UseMemoryStore();
    qf::Analytics::SetSink(sink);
  }
  void TearDown() override {
    engine.reset();
    qf::Analytics::SetSink(nullptr);
    qf::DataDir::Set(previousData);
    game::MaximumLevelManager::MaxTotalLevels = previousLevels;
  }
  std::string SessionPath() const { return data.File(qf::CloudSessionFile::kFileName); }

  // A new run of the app with the local backend; account: the one settings would name.
  qf::LocalGameServices* NewEngine(const std::string& account = "") {
    engine.reset();
    engine = std::make_unique<qf::Engine>();
    engine->AddSystem<qf::WebRequestSystem>();
    return engine->AddSystem<qf::LocalGameServices>(cloud.Path(), SessionPath(), account);
  }

  // Another device writes the saved game "AutoSave" of account.
  void SeedCloud(const std::string& account, const std::string& text, int64_t savedAtMs = 1000) {
    qf::LocalGameServices other(cloud.Path(), "", "");
    other.SignIn(account, "", false, [](qf::GameServicesStatus) {});
    other.CommitSavedGame({"AutoSave"}, std::vector<uint8_t>(text.begin(), text.end()), "seed", savedAtMs,
                          [](qf::GameServicesStatus, const qf::SavedGameMetadata&) {});
    Drain(other, 0);
  }
  // What the cloud holds for account ("" when nothing was ever saved).
  std::string CloudText(const std::string& account) {
    qf::LocalGameServices other(cloud.Path(), "", "");
    other.SignIn(account, "", false, [](qf::GameServicesStatus) {});
    std::string text;
    other.ReadSavedGame({"AutoSave"}, [&](qf::GameServicesStatus, const std::vector<uint8_t>& b) {
      text.assign(b.begin(), b.end());
    });
    Drain(other, 0);
    return text;
  }
  int CountEvents(const std::string& c, const std::string& n, const std::string& v) const {
    int k = 0;
    for (auto& e : sink->events) k += e == Event{c, n, v};
    return k;
  }
};

}  // namespace cloudtest
