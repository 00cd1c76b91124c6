// The region survey against a real room service: a region that answers slowly (through a delaying
// forwarder), one that does not answer at all and one that answers at once; the best is stored, a
// later start uses it without surveying, and a survey with no answer stores nothing.
#include "multiplayer/photon_all_pings.h"
#include "playerdata/player_keys.h"
#include "tests/multiplayer/connection_fixture.h"
#include "tests/multiplayer/udp_forwarder.h"

namespace conntest {
namespace {

using Survey = PhotonAllPings::ProcessStatus;

class RegionSurveyTest : public ConnectionTest {
 protected:
  // A phone whose connection waits for a survey on the same object.
  Phone MakeSurveyingPhone(const std::string& name, PhotonAllPings** survey) {
    return MakePhone(name, [&](Phone& p) {
      *survey = p.ppc->gameObject()->AddComponent<PhotonAllPings>();
      (*survey)->Client = p.client;
      p.ppc->Survey = *survey;
    });
  }
};

TEST_F(RegionSurveyTest, TheFastestAnsweringRegionIsStoredAndPlayedInAndALaterStartSkipsTheSurvey) {
  uint16_t port = StartRooms();
  nettest::UdpForwarder slow(port, 120);
  settings.regions = RegionTable();
  settings.regions.Set("slow", {"127.0.0.1", slow.port()});
  settings.regions.Set("silent", {"127.0.0.1", qf::testing::FreeUdpPort()});
  settings.regions.Set("near", {"127.0.0.1", port});
  settings.regions.Set("later", {"127.0.0.1", port});  // as near as "near": the earlier one wins ties

  PhotonAllPings* survey = nullptr;
  Phone a = MakeSurveyingPhone("Ann", &survey);
  RunFor(0.3);
  EXPECT_TRUE(survey->ShowText);
  EXPECT_EQ(a.ppc->Status, Process::CalculationDone) << "the connection waits for the survey";
  ASSERT_TRUE(RunUntil([&] { return survey->Status == Survey::Done; }, 20)) << rooms->Log();
  EXPECT_FALSE(survey->ShowText);
  ASSERT_EQ(survey->PingCounts.size(), 4u);
  EXPECT_GE(survey->PingCounts[0], 200) << "two delayed legs";
  EXPECT_LT(survey->PingCounts[0], PhotonAllPings::kNoAnswer);
  EXPECT_EQ(survey->PingCounts[1], PhotonAllPings::kNoAnswer);
  EXPECT_LT(survey->PingCounts[2], survey->PingCounts[0]);
  EXPECT_EQ(survey->LowestPingRegion, survey->PingCounts[3] < survey->PingCounts[2] ? "later" : "near");
  EXPECT_EQ(PlayerPrefs::GetInt(kBestPingRegion, -1), survey->BestPingIndex);

  // The game connects to the region found, with its own application version.
  ASSERT_TRUE(RunUntil([&] { return a.ppc->IsConnected(); }));
  EXPECT_EQ(a.ppc->Region, survey->LowestPingRegion);

  // The next start reads the stored region: no survey, straight to it.
  Phone b = MakeSurveyingPhone("Bob", &survey);
  RunFor(0.1);
  EXPECT_EQ(survey->Status, Survey::Done);
  EXPECT_EQ(survey->PingCounts, std::vector<int>(4, PhotonAllPings::kNoAnswer)) << "nothing measured";
  ASSERT_TRUE(RunUntil([&] { return b.ppc->IsConnected(); }));
  EXPECT_EQ(b.ppc->Region, a.ppc->Region);
}

TEST_F(RegionSurveyTest, NoAnsweringRegionStoresNothingAndTheFirstRegionIsPlayed) {
  settings.regions = RegionTable();
  settings.regions.Set("silent", {"127.0.0.1", qf::testing::FreeUdpPort()});
  settings.regions.Set("local", {"127.0.0.1", qf::testing::FreeUdpPort()});
  settings.localProbeSeconds = 0.2;
  PhotonAllPings* survey = nullptr;
  Phone a = MakeSurveyingPhone("Ann", &survey);
  ASSERT_TRUE(RunUntil([&] { return survey->Status == Survey::Done; }, 20));
  EXPECT_TRUE(survey->LowestPingRegion.empty());
  EXPECT_FALSE(PlayerPrefs::HasKey(kBestPingRegion)) << "the next start surveys again";
  EXPECT_EQ(a.client->inProcessServicePort(), 0) << "the survey never starts the in-game service";
  EXPECT_EQ(a.ppc->Region, "silent");
}

TEST_F(RegionSurveyTest, AStoredRegionFromAnotherTableIsNotUsed) {
  StartRooms();
  // An index stored by an earlier survey over a longer table (the file changed since).
  PlayerPrefs::SetInt(kBestPingRegion, 5);
  EXPECT_EQ(PhotonAllPings::StoredBestRegion(settings.regions), "");
  Phone a = MakePhone("Ann");
  ASSERT_TRUE(RunUntil([&] { return a.ppc->IsConnected(); }));
  EXPECT_EQ(a.ppc->Region, "test");
}

}  // namespace
}  // namespace conntest
