// The connection to the room service: the connectivity check before the first connection and
// before every reconnection, a phone dropping out of a match and coming back into the same room,
// the application version keeping players apart, and a fresh install meeting a second window on
// one machine with nothing else running.
#include "tests/multiplayer/connection_fixture.h"

#include "tests/multiplayer/udp_forwarder.h"
#include "tests/platform/services/http_test_server.h"

namespace conntest {
namespace {


// An address nothing answers on: the check fails at once (connection refused).
std::string DeadAddress() { return "http://127.0.0.1:" + std::to_string(qf::testing::FreeUdpPort()) + "/"; }

TEST_F(ConnectionTest, NoInternetAtStartKeepsCheckingThenConnectsAndASearchMadeMeanwhileGoesOn) {
  StartRooms();
  testhttp::Server web;
  LogLines log;
  Phone a = MakePhone("Ann", [&](Phone& p) {
    p.ppc->SkipCheckForThisMachine = false;  // the service runs on this machine; check it as if remote
    p.ppc->Check.Address = DeadAddress();
  });
  RunFor(1.0);
  EXPECT_EQ(a.ppc->Status, Process::NoNetwork);
  EXPECT_EQ(a.client->phase(), RoomClient::Phase::Disconnected) << "nothing is contacted while the check fails";
  EXPECT_EQ(a.pmm->Status, Status::NotConnected);

  // Multiplayer pressed while offline: the search's own check fails and says so.
  a.pmm->Function_JoinOrCreateRoomAdvance(false);
  ASSERT_TRUE(RunUntil([&] { return a.popupConnection->activeSelf(); }));
  a.popupConnection->SetActive(false);

  // The network comes back between the search's check and the connection's next one.
  a.ppc->Check.Address = web.Url("/");
  a.pmm->Function_JoinOrCreateRoomAdvance(false);
  ASSERT_TRUE(RunUntil([&] { return a.pmm->Status == Status::WaitingForOpponent; })) << rooms->Log();
  EXPECT_EQ(a.ppc->Status, Process::ConnectedToBest);
  EXPECT_EQ(log.Count("Re-Connected"), 1u);
  EXPECT_EQ(log.Count("Connected To Server"), 0u);
  EXPECT_EQ(a.ppc->reconnectAttempts(), 0) << "a first connection, not a reconnection";

  Phone b = MakePhone("Bob");
  b.pmm->Function_JoinOrCreateRoomAdvance(false);
  ASSERT_TRUE(RunUntil([&] { return a.pmm->Status == Status::Loading && b.pmm->Status == Status::Loading; }));
  EXPECT_EQ(b.pmm->CurrentRoomName, a.pmm->CurrentRoomName);
}

TEST_F(ConnectionTest, APhoneThatDropsOutOfAMatchReconnectsAfterTheCheckAndRejoinsTheRoom) {
  uint16_t port = StartRooms();
  testhttp::Server web;
  LogLines log;
  // Ann reaches the service through her network, which can go.
  nettest::UdpForwarder annsNetwork(port);
  settings.regions.Set("test", {"127.0.0.1", annsNetwork.port()});
  GameObject* quit = nullptr;
  Phone a = MakePhone("Ann", [&](Phone& p) {
    p.ppc->SkipCheckForThisMachine = false;
    p.ppc->Check.Address = web.Url("/");
    p.ppc->OfferQuitAfter = 2.0f;
    quit = GameObject::Create("ButtonQuit");
    p.pmm->ButtonQuit = quit;
  });
  settings.regions.Set("test", {"127.0.0.1", port});
  Phone b = MakePhone("Bob", [](Phone& p) { p.pmm->DisconnectTime = 600; });
  ASSERT_TRUE(RunUntil([&] { return a.ppc->IsConnected() && b.ppc->IsConnected(); })) << rooms->Log();
  EXPECT_FALSE(quit->activeSelf());
  EXPECT_EQ(log.Count("Connected To Server"), 2u);
  Meet(a, b);
  // The scene loader, not part of this test, starts the match once both scenes have loaded.
  a.pmm->SetPlaying();
  b.pmm->SetPlaying();
  std::string room = a.pmm->CurrentRoomName;

  // Ann's network goes: her phone notices and shows the overlay, and checks the internet, which
  // fails for as long as the network is gone, so no reconnection is tried meanwhile.
  annsNetwork.SetCutOff(true);
  a.ppc->Check.Address = DeadAddress();
  ASSERT_TRUE(RunUntil([&] { return a.ppc->Status == Process::Disconnected; }));
  EXPECT_TRUE(a.overlay->activeSelf());
  EXPECT_EQ(a.title->text, Text_(88));
  EXPECT_EQ(a.message->text, Text_(89));
  RunFor(1.0);
  EXPECT_EQ(a.ppc->Status, Process::Disconnected);
  EXPECT_EQ(a.ppc->reconnectAttempts(), 0);
  // Away long enough, she may give up: the overlay offers its quit button.
  EXPECT_TRUE(RunUntil([&] { return quit->activeSelf(); }));

  // The network is back: the check passes, the phone reconnects as the same player and rejoins.
  annsNetwork.SetCutOff(false);
  a.ppc->Check.Address = web.Url("/");
  ASSERT_TRUE(RunUntil([&] { return log.Count("Reconnected to Room") == 1; })) << rooms->Log();
  EXPECT_EQ(log.Count("ReConnected To Server"), 1u);
  EXPECT_EQ(a.ppc->Status, Process::ConnectedToBest);
  EXPECT_EQ(a.client->RoomName(), room);
  EXPECT_EQ(a.client->PlayerCount(), 2);
  EXPECT_EQ(a.pmm->Status, Status::Playing);
  EXPECT_EQ(a.title->text, Text_(96));
  EXPECT_EQ(a.message->text, Text_(97));
  EXPECT_FALSE(quit->activeSelf());
  // Bob is asked for the match state, and sees Ann back.
  ASSERT_TRUE(RunUntil([&] {
    return std::any_of(b.rec->events.begin(), b.rec->events.end(),
                       [](const std::string& e) { return e.ends_with(" OnStatusRequestedByOpponent"); });
  }));
  EXPECT_TRUE(b.pmm->IsOpponentConnected);
  EXPECT_EQ(b.pmm->Status, Status::Playing);
}

TEST_F(ConnectionTest, APhoneThatLosesItsConnectionWhileWaitingAloneSearchesAgainOnceBack) {
  uint16_t port = StartRooms();
  nettest::UdpForwarder annsNetwork(port);
  settings.regions.Set("test", {"127.0.0.1", annsNetwork.port()});
  Phone a = MakePhone("Ann");
  settings.regions.Set("test", {"127.0.0.1", port});
  ASSERT_TRUE(RunUntil([&] { return a.ppc->IsConnected(); }));
  a.pmm->Function_JoinOrCreateRoomAdvance(false);
  ASSERT_TRUE(RunUntil([&] { return a.pmm->Status == Status::WaitingForOpponent; })) << rooms->Log();
  std::string firstRoom = a.pmm->CurrentRoomName;

  annsNetwork.SetCutOff(true);
  auto cut = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunUntil([&] { return a.popupConnection->activeSelf(); }));
  EXPECT_FALSE(a.pmm->isFindingOpponent);
  annsNetwork.SetCutOff(false);
  ASSERT_TRUE(RunUntil([&] { return !a.popupConnection->activeSelf() && a.pmm->Status == Status::WaitingForOpponent; }))
      << rooms->Log();
  EXPECT_TRUE(a.pmm->isFindingOpponent);

  // A searcher who comes later finds her, not the room she lost (its place is kept for her, but
  // the service no longer hears her there).
  std::this_thread::sleep_until(cut + std::chrono::seconds(3));
  Phone b = MakePhone("Bob");
  b.pmm->Function_JoinOrCreateRoomAdvance(false);
  ASSERT_TRUE(RunUntil([&] { return a.pmm->Status == Status::Loading && b.pmm->Status == Status::Loading; })) << rooms->Log();
  EXPECT_EQ(b.pmm->CurrentRoomName, a.pmm->CurrentRoomName);
  EXPECT_NE(a.pmm->CurrentRoomName, firstRoom);
}

// The start-up scene may make the manager before or after the connection component: either way
// they find each other, and only the connection component connects.
TEST_F(ConnectionTest, TheManagerAndTheConnectionFindEachOtherInEitherOrder) {
  StartRooms();
  for (bool managerFirst : {true, false}) {
    SCOPED_TRACE(managerFirst ? "manager first" : "connection first");
    clients.push_back(std::make_unique<RoomClient>(settings));
    RoomClient* client = clients.back().get();
    recorders.push_back(std::make_unique<qf::testing::Recorder>());
    client->AddListener(recorders.back().get());
    GameObject* poll = GameObject::Create("Poll");
    poll->AddComponent<PollClient>()->client = client;
    PhotonMultiplayerManager* pmm = nullptr;
    PhotonPingCalculator* ppc = nullptr;
    auto makeManager = [&] {
      GameObject* go = GameObject::Create("PMM");
      go->SetActive(false);
      pmm = go->AddComponent<PhotonMultiplayerManager>();
      pmm->Client = client;
      go->SetActive(true);
    };
    auto makeConnection = [&] {
      GameObject* go = GameObject::Create("PPC");
      go->SetActive(false);
      ppc = go->AddComponent<PhotonPingCalculator>();
      ppc->Client = client;
      go->SetActive(true);
    };
    if (managerFirst) makeManager(), makeConnection();
    else makeConnection(), makeManager();
    EXPECT_EQ(pmm->PPC.get(), ppc);
    EXPECT_EQ(ppc->PMM.get(), pmm);
    ASSERT_TRUE(RunUntil([&] { return ppc->IsConnected() && pmm->Status == Status::ReadyInLobby; })) << rooms->Log();
    RunFor(0.3);
    EXPECT_EQ(recorders.back()->CountOf("master"), 1u) << "one connection";
    Destroy(pmm->gameObject());
    Destroy(ppc->gameObject());
    Destroy(poll);
    engine.RunFrames(1);
  }
}

TEST_F(ConnectionTest, PlayersOfAnotherApplicationVersionNeverMeet) {
  StartRooms();
  Phone older = MakePhone("Old", [](Phone& p) { p.ppc->AppVersion = "Brackenmoor_v2"; });
  Phone ann = MakePhone("Ann");
  Phone bob = MakePhone("Bob");
  older.pmm->Function_JoinOrCreateRoomAdvance(false);
  ASSERT_TRUE(RunUntil([&] { return older.pmm->Status == Status::WaitingForOpponent; })) << rooms->Log();
  ann.pmm->Function_JoinOrCreateRoomAdvance(false);
  ASSERT_TRUE(RunUntil([&] { return ann.pmm->Status == Status::WaitingForOpponent; })) << "Ann finds no room of her version";
  EXPECT_NE(ann.pmm->CurrentRoomName, older.pmm->CurrentRoomName);
  bob.pmm->Function_JoinOrCreateRoomAdvance(false);
  ASSERT_TRUE(RunUntil([&] { return ann.pmm->Status == Status::Loading && bob.pmm->Status == Status::Loading; }));
  EXPECT_EQ(bob.pmm->CurrentRoomName, ann.pmm->CurrentRoomName);
  EXPECT_EQ(older.pmm->Status, Status::WaitingForOpponent);
  EXPECT_EQ(older.client->PlayerCount(), 1);
}

// No regions file: the connection goes to "local", the first window starts the service inside
// itself and a second window on the same machine finds it.
TEST_F(ConnectionTest, AFreshInstallPlaysASecondWindowOnTheSameMachine) {
  settings.regions = RegionTable::Defaults();
  settings.regions.Set(RegionTable::kLocalRegion, {"127.0.0.1", qf::testing::FreeUdpPort()});  // not the shared 5055
  settings.localProbeSeconds = 0.2;
  Phone first = MakePhone("Ann");
  ASSERT_TRUE(RunUntil([&] { return first.ppc->IsConnected(); }));
  EXPECT_EQ(first.ppc->Region, "local");
  EXPECT_NE(first.client->inProcessServicePort(), 0);
  Phone second = MakePhone("Bob");
  ASSERT_TRUE(RunUntil([&] { return second.ppc->IsConnected(); }));
  EXPECT_EQ(second.client->inProcessServicePort(), 0) << "the second window uses the first one's service";
  first.pmm->Function_JoinOrCreateRoomAdvance(false);
  ASSERT_TRUE(RunUntil([&] { return first.pmm->Status == Status::WaitingForOpponent; }));
  second.pmm->Function_JoinOrCreateRoomAdvance(false);
  ASSERT_TRUE(RunUntil([&] { return first.pmm->Status == Status::Loading && second.pmm->Status == Status::Loading; }));
}

}  // namespace
}  // namespace conntest
