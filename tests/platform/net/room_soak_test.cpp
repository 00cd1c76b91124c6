// Soak: many scripted two-player matches at once over a lossy link (10 % of datagrams dropped at
// every host through ENet's intercept hook), with players dropping out and rejoining. Nothing may
// be delivered outside its room, a rejoin works with the right token only, and the service ends
// with no rooms or peers left. QF_SOAK_MATCHES sets the number of matches (ctest's long run under
// the label "soak" plays 200).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>

#include "tests/platform/net/room_test_support.h"

namespace qf::testing {
namespace {

int DropTenPercent(ENetHost*, ENetEvent*) {
  thread_local std::minstd_rand random(std::random_device{}());
  return random() % 10 == 0 ? 1 : 0;
}

long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Every call and state carries the index of the match it was sent in.
struct MatchRecorder : Recorder {
  int match = -1;
  int foreign = 0;
  int calls = 0;
  void OnRemoteCall(int sender, int view, const std::string& method, const Args& args) override {
    ++calls;
    if (args.empty() || std::get_if<int32_t>(&args[0]) == nullptr || std::get<int32_t>(args[0]) != match) ++foreign;
    Recorder::OnRemoteCall(sender, view, method, args);
  }
  void OnState(int32_t id, const Args& values) override {
    if (values.empty() || std::get_if<int32_t>(&values[0]) == nullptr || std::get<int32_t>(values[0]) != match) ++foreign;
  }
};

// A scripted player: it keeps itself connected and in its match's room the way the game does
// (reconnect after a loss, rejoin the room by name), so losses only slow it down.
struct Player {
  MatchRecorder rec;
  RoomClient client;
  std::string room;
  bool creates = false;
  bool wantRoom = true;
  bool connectedOnce = false;
  bool requested = false;
  size_t seenEvents = 0;
  std::chrono::steady_clock::time_point retryAt{};

  Player(const RoomClientSettings& s, int match, std::string roomName, bool creator)
      : client(s), room(std::move(roomName)), creates(creator) {
    rec.match = match;
    client.AddListener(&rec);
  }
  void Tick(uint16_t port) {
    for (; seenEvents < rec.events.size(); ++seenEvents) {
      const std::string& e = rec.events[seenEvents];
      if (e == "disconnected" || e.find("failed") != std::string::npos) {
        requested = false;
        retryAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
      }
      if (e == "create failed" && rec.lastFailure == static_cast<int>(net::FailureCode::NameTaken)) creates = false;
    }
    auto now = std::chrono::steady_clock::now();
    if (now < retryAt) return;
    if (client.phase() == RoomClient::Phase::Disconnected && wantRoom) {
      if (connectedOnce) client.Reconnect(); else client.Connect("127.0.0.1", port, kApp);
      connectedOnce = true;
      return;
    }
    if (client.phase() == RoomClient::Phase::Ready && wantRoom && !requested) {
      requested = true;
      if (creates) client.CreateRoom({.name = room}); else client.JoinRoom(room);
    }
  }
};

TEST(RoomSoak, LossyMatchesWithDropoutsStayInTheirRooms) {
  const char* env = std::getenv("QF_SOAK_MATCHES");
  const int matches = env ? std::atoi(env) : 10;
  const int batch = matches >= 100 ? 20 : 10;
  auto service = StartService([](net::RoomServiceOptions& o) {
    o.intercept = DropTenPercent;
    o.rejoinWindowSeconds = 4;
  });
  const uint16_t port = service->port();
  RoomClientSettings settings;
  settings.intercept = DropTenPercent;
  settings.sendRate = 20;
  std::minstd_rand random(12345);
  long rssAfterWarmUp = 0;
  int rejoins = 0, foreign = 0, calls = 0;

  for (int first = 0; first < matches; first += batch) {
    int n = std::min(batch, matches - first);
    std::vector<std::unique_ptr<Player>> players;  // host, guest, host, guest, ...
    for (int i = 0; i < n; ++i) {
      std::string room = "soak-" + std::to_string(first + i);
      players.push_back(std::make_unique<Player>(settings, first + i, room, true));
      players.push_back(std::make_unique<Player>(settings, first + i, room, false));
    }
    auto drive = [&](const std::function<bool()>& done, double seconds) {
      auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
      while (std::chrono::steady_clock::now() < end) {
        for (auto& p : players) {
          p->Tick(port);
          p->client.Poll();
        }
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return done();
    };
    auto allInRooms = [&] {
      // Both sides must have seen each other: a rejoined player learns of its opponent a little
      // after its host does, later still on a loaded machine.
      for (size_t i = 0; i < players.size(); i += 2)
        for (size_t j = i; j < i + 2; ++j)
          if (!players[j]->client.InRoom() || players[j]->client.PlayerCount() != 2) return false;
      return true;
    };
    ASSERT_TRUE(drive(allInRooms, 60)) << "matches did not start";

    for (auto& p : players) {
      int32_t ball = p->client.Instantiate("Ball_1_Prefab", {}, {});
      int match = p->rec.match;
      p->client.SetStreamWriter(ball, [match](Args& v) {
        v = {int32_t(match), NetVector{1, 0, 1}, NetRotation{}};
        return true;
      });
      p->client.Call(1, "OnOpponentDetailReceived", {int32_t(match), std::string("name"), int32_t(16)});
    }
    drive([] { return false; }, 0.3);

    // About a third of the players drop their connection; the script brings them back.
    std::vector<Player*> dropped;
    for (auto& p : players)
      if (random() % 3 == 0) {
        dropped.push_back(p.get());
        p->client.Disconnect();
      }
    if (!dropped.empty()) {
      // Someone else naming the room with a made-up token never gets the place. (Over this link
      // its hello may miss the service's deadline; it then simply tries again.)
      bool answered = false;
      for (int attempt = 0; attempt < 5 && !answered; ++attempt) {
        RawPeer impostor;
        if (!impostor.Connect(port, 10)) continue;
        impostor.Send(net::Hello{kApp, dropped[0]->client.UserId()});
        impostor.Send(net::Rejoin{dropped[0]->room, std::string(32, 'f')});
        answered = impostor.PumpUntil([&] { return impostor.Last<net::OperationFailed>() || impostor.disconnected; }, 10) &&
                   impostor.Last<net::OperationFailed>();
        if (answered) {
          EXPECT_EQ(impostor.Last<net::OperationFailed>()->code, static_cast<int>(net::FailureCode::BadToken));
        }
        EXPECT_FALSE(impostor.Last<net::RoomJoined>());
      }
      EXPECT_TRUE(answered);
    }
    ASSERT_TRUE(drive(allInRooms, 60)) << "dropped players did not come back";
    rejoins += static_cast<int>(dropped.size());
    for (Player* p : dropped) EXPECT_EQ(p->client.PlayerCount(), 2) << p->room;

    for (size_t i = 1; i < players.size(); i += 2) players[i]->client.Call(1, "TellToOpponent_He_Lost", {int32_t(players[i]->rec.match), int32_t(0)});
    drive([] { return false; }, 0.3);
    for (auto& p : players) {
      p->wantRoom = false;
      p->client.LeaveRoom(false);
    }
    // Wait for the service to confirm each leave (a leave still queued would be lost with the
    // connection, and the place kept for the rejoin window).
    drive([&] { return std::all_of(players.begin(), players.end(), [](auto& p) { return p->client.phase() == RoomClient::Phase::Ready; }); }, 20);
    for (auto& p : players) {
      p->client.Disconnect();
      p->client.Poll();
      foreign += p->rec.foreign;
      calls += p->rec.calls;
    }
    if (first == 2 * batch) rssAfterWarmUp = ResidentKilobytes();
  }

  EXPECT_EQ(foreign, 0) << "a call or state reached another room";
  EXPECT_GT(calls, matches * 2) << "calls got through despite the losses";
  // Every player has gone: the service must end with no rooms and no peers. A disconnect lost on
  // this link is noticed by ENet's timeout (up to 10 s, longer on a loaded machine).
  EXPECT_TRUE(PumpUntil({}, [&] { return service->thread.service()->stats().peers == 0; }, 40));
  EXPECT_TRUE(PumpUntil({}, [&] { return service->thread.service()->stats().rooms == 0; }, 40));
  if (rssAfterWarmUp > 0) {
    EXPECT_LT(ResidentKilobytes() - rssAfterWarmUp, 16 * 1024) << "memory grows per match";
  }
  std::printf("soak: %d matches, %d dropouts and returns, %d calls\n", matches, rejoins, calls);
}

}  // namespace
}  // namespace qf::testing
