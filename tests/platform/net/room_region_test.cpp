// Regions: the table file, nothing contacted outside it, and region "local" starting a service in
// the game's own process when none answers.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/platform/net/room_test_support.h"
#include "tests/support/temp_dir.h"

namespace qf::testing {
namespace {

TEST(RegionTable, ReadsTheFileAndFallsBackToTheDefaults) {
  TempDir dir;
  // Each case overwrites the same file. The temporary stream is closed at the end of its
  // statement, so the text is on disk before the path is returned.
  auto write = [&](const std::string& text) {
    std::ofstream(dir.File("regions.json")) << text;
    return dir.File("regions.json");
  };
  struct Case { const char* what; std::string text; bool missing; std::map<std::string, std::string> expect; bool error; };
  // A missing file gives the defaults without an error, while an unreadable one gives the defaults
  // and an error. Single bad entries are dropped with an error but the rest is kept: "host:0",
  // "host" and 7 go, "h:1" stays, and the default "local" is not added back.
  std::vector<Case> cases = {
      {"no file", "", true, {{"local", "127.0.0.1:5055"}}, false},
      {"two regions", R"({"local": "127.0.0.1:6000", "eu": "rooms-eu.example.net:5055"})", false,
       {{"local", "127.0.0.1:6000"}, {"eu", "rooms-eu.example.net:5055"}}, false},
      {"damaged", R"({"local": )", false, {{"local", "127.0.0.1:5055"}}, true},
      {"not an object", R"(["local"])", false, {{"local", "127.0.0.1:5055"}}, true},
      {"bad entries skipped", R"({"us": "host:0", "eu": "host", "jp": 7, "ok": "h:1"})", false, {{"ok", "h:1"}}, true},
  };
  for (const Case& c : cases) {
    std::string path = c.missing ? dir.File("absent.json") : write(c.text);
    std::string error;
    RegionTable table = RegionTable::Load(path, &error);
    std::map<std::string, std::string> got;
    // Collecting into a sorted map makes this comparison blind to the file's order, which the next
    // test checks.
    for (const auto& [code, a] : table.regions()) got[code] = a.host + ":" + std::to_string(a.port);
    EXPECT_EQ(got, c.expect) << c.what;
    EXPECT_EQ(!error.empty(), c.error) << c.what << ": " << error;
  }
}

// The survey measures the regions, and breaks ties, in the order the file lists them.
TEST(RegionTable, KeepsTheFileOrder) {
  TempDir dir;
  // The codes are deliberately not alphabetical: a table that sorted them would give asia, eu, us
  // and fail.
  std::ofstream(dir.File("regions.json")) << R"({"us": "a:1", "eu": "b:2", "asia": "c:3", "eu": "d:4"})";
  std::string error;
  RegionTable table = RegionTable::Load(dir.File("regions.json"), &error);
  EXPECT_EQ(table.names(), (std::vector<std::string>{"us", "eu", "asia"}));
  EXPECT_EQ(table.Find("eu")->host, "d") << "a repeated code keeps its first place and its last address";
}

TEST(RoomClientRegions, ARegionNotInTheTableIsNeverContacted) {
  TestClient c;
  EXPECT_FALSE(c.client.ConnectToRegion("us", kApp));
  // Pumping for a moment lets any late event arrive, so the exact comparison below also rules out
  // a connection made after the refusal.
  PumpFor({&c.client}, 0.05);
  EXPECT_EQ(c.rec.events, std::vector<std::string>{"disconnected"});
  EXPECT_EQ(c.rec.lastCause, DisconnectCause::RegionNotConfigured);
  // Port 0 means this client started no service of its own; an unknown region must not fall back
  // to one.
  EXPECT_EQ(c.client.inProcessServicePort(), 0);
}

TEST(RoomClientRegions, LocalStartsAServiceInProcessAndASecondWindowMeetsTheFirst) {
  RoomClientSettings settings;
  // A port nobody is using, so the first client finds no service there and has to start one. Both
  // clients get the same settings and therefore look at the same port.
  settings.regions.Set("local", {"127.0.0.1", FreeUdpPort()});
  settings.localProbeSeconds = 0.2;
  TestClient first(settings), second(settings);
  first.client.ConnectToRegion("local", kApp);
  ASSERT_TRUE(PumpUntil({&first.client}, [&] { return first.client.IsConnected(); }));
  EXPECT_EQ(first.client.inProcessServicePort(), settings.regions.Find("local")->port);

  // The first client must be connected by now. If both looked at the empty port together, it would
  // be open which of them starts the service.
  second.client.ConnectToRegion("local", kApp);
  ASSERT_TRUE(PumpUntil({&first.client, &second.client}, [&] { return second.client.IsConnected(); }));
  EXPECT_EQ(second.client.inProcessServicePort(), 0) << "the second finds the first one's service";

  first.client.CreateRoom({});
  ASSERT_TRUE(PumpUntil({&first.client, &second.client}, [&] { return first.client.InRoom(); }));
  second.client.JoinRandomRoom();
  ASSERT_TRUE(PumpUntil({&first.client, &second.client}, [&] { return first.rec.Has("entered 2"); }));
  // The room was created without a name, so the second client joins at random and the test
  // compares the two names instead of expecting a fixed one.
  EXPECT_EQ(second.client.RoomName(), first.client.RoomName());
}

}  // namespace
}  // namespace qf::testing
