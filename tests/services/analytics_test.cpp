// The analytics call writes one JSON line per event; remote settings start from their defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/analytics.h"
#include "platform/services/remote_config.h"
#include "services/analytics_manager.h"
#include "services/remote_settings.h"

namespace {
// Checks what analytics events look like once written to disk and which remote settings win over
// the defaults. The folder name carries the process id, so test processes running side by side
// keep apart, while tests within one process share the folder and remove it when done. The
// analytics sink and the remote settings are static state, so each test puts them back before it
// ends.
std::filesystem::path TempDir() {
  auto p = std::filesystem::temp_directory_path() / ("qf_analytics_" + std::to_string(::getpid()));
  std::filesystem::create_directories(p);
  return p;
}
}  // namespace

TEST(Analytics, EachEventIsOneJsonLine) {
  auto dir = TempDir();
  auto path = (dir / "analytics.jsonl").string();
  std::filesystem::remove(path);
  qf::Analytics::SetSink(std::make_shared<qf::JsonLinesAnalyticsSink>(path, false));
  game::AnalyticsManager::LogEvent_GA("Popups", "Only_2_Shots_Left", "Shown");
  game::AnalyticsManager::LogEvent_GA("Level_Selected", "FixedShots_Mode", "Level_" + game::SimplifyNumber::Simplify(7));
  // A raw newline would split this event over two lines and make the parse below throw, so it must
  // be written escaped. The byte 0xff is not valid UTF-8; the test asks only that the line still
  // parses.
  game::AnalyticsManager::LogEvent_GA("Odd", "quote\"and\nnewline", std::string("bad\xff utf8"));
  qf::Analytics::SetSink(nullptr);
  std::ifstream in(path);
  std::vector<nlohmann::json> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["category"], "Popups");
  EXPECT_EQ(lines[0]["name"], "Only_2_Shots_Left");
  EXPECT_EQ(lines[0]["value"], "Shown");
  EXPECT_TRUE(lines[0]["time"].is_string());
  EXPECT_EQ(lines[1]["value"], "Level_07");
  EXPECT_EQ(lines[2]["name"], "quote\"and\nnewline");
  std::filesystem::remove_all(dir);
}

TEST(Analytics, SimplifyTable) {
  // 9 and 10 sit on either side of the padding limit, and 205 shows that longer numbers are not
  // cut.
  const std::pair<int, const char*> cases[] = {{0, "00"}, {7, "07"}, {9, "09"}, {10, "10"}, {12, "12"}, {205, "205"}};
  for (auto& [n, want] : cases) EXPECT_EQ(game::SimplifyNumber::Simplify(n), want) << n;
}

TEST(RemoteSettings, DefaultsThenPublishedValuesAndBadFilesKeepDefaults) {
  auto dir = TempDir();
  qf::RemoteConfig::Reset();
  qf::RemoteConfig::SetDefaults({{game::kReviewsPopup, "google"}, {game::kReviewPopupLevels, "16,26,36,46,56"}});
  EXPECT_FALSE(qf::RemoteConfig::FetchAndActivate((dir / "missing.json").string()));
  EXPECT_EQ(qf::RemoteConfig::GetString(game::kReviewPopupLevels), "16,26,36,46,56");
  {
    // The temporary stream closes at the end of the statement, so the whole text is in the file
    // before it is fetched.
    std::ofstream(dir / "bad.json") << "{ not json";
  }
  EXPECT_FALSE(qf::RemoteConfig::FetchAndActivate((dir / "bad.json").string()));
  EXPECT_EQ(qf::RemoteConfig::GetString(game::kReviewsPopup), "google");
  {
    // One usable value and one of the wrong type: the fetch still succeeds, and only the text
    // value replaces its default.
    std::ofstream(dir / "good.json") << R"({"ReviewsPopup": "old", "ReviewPopupLevels": [1]})";
  }
  EXPECT_TRUE(qf::RemoteConfig::FetchAndActivate((dir / "good.json").string()));
  EXPECT_EQ(qf::RemoteConfig::GetString(game::kReviewsPopup), "old");
  EXPECT_EQ(qf::RemoteConfig::GetString(game::kReviewPopupLevels), "16,26,36,46,56");  // not text: ignored
  qf::RemoteConfig::Reset();
  std::filesystem::remove_all(dir);
}
