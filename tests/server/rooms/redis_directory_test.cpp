// The Redis room directory against a private redis-server, and two quillfen-rooms processes that
// share one: a random join at either process finds the one open room.
#include <gtest/gtest.h>

#include "redis_directory.h"
#include "tests/platform/net/room_test_support.h"
#include "tests/server/rooms/redis_server.h"

namespace qf::testing {
namespace {

using rooms::RedisRoomDirectory;

// Tests room lookup at two levels: first by calling the directory's methods directly, then through
// two service processes driven by real clients. Both tests start their own RedisServer and must
// find it ready before anything connects. Directory() opens a new connection to that server's
// socket on each call, so two objects have only Redis in common. Room() supplies a room with one
// of its two places taken, the joinable state that the first test then changes.
std::unique_ptr<RedisRoomDirectory> Directory(const RedisServer& redis) {
  rooms::RedisTarget target;
  target.socketPath = redis.socket();
  auto d = std::make_unique<RedisRoomDirectory>(target);
  std::string error;
  // ASSERT_TRUE cannot be used in a function that returns a value, so a failed connect is recorded
  // with its reason and the object is returned anyway.
  EXPECT_TRUE(d->Connect(&error)) << error;
  return d;
}

net::DirectoryRoom Room(const std::string& name, const std::string& process) {
  return net::DirectoryRoom{.name = name, .appVersion = kApp, .processId = process, .address = "127.0.0.1:1",
                            .players = 1, .activePlayers = 1, .maxPlayers = 2};
}

TEST(RedisRoomDirectory, NamesAreClaimedOnceAndJoinableRoomsComeFromLiveProcesses) {
  RedisServer redis;
  ASSERT_TRUE(redis.ready());
  auto one = Directory(redis), two = Directory(redis);
  // Both processes announce themselves before they claim: as p3 shows below, a claim without an
  // announcement succeeds, but its room is not found.
  ASSERT_TRUE(one->Announce("p1", "127.0.0.1:1", 0, 0));
  ASSERT_TRUE(two->Announce("p2", "127.0.0.1:2", 0, 0));

  EXPECT_TRUE(one->Claim(Room("Fen", "p1")));
  EXPECT_FALSE(two->Claim(Room("Fen", "p2"))) << "one name, one process";
  EXPECT_EQ(two->Find("Fen")->processId, "p1");
  EXPECT_FALSE(one->FindJoinable(kApp, "p1")) << "a process is not sent to itself";
  ASSERT_TRUE(two->FindJoinable(kApp, "p2"));
  EXPECT_EQ(two->FindJoinable(kApp, "p2")->name, "Fen");
  EXPECT_FALSE(two->FindJoinable("Brackenmoor_v2", "p2")) << "versions never mix";

  net::DirectoryRoom full = Room("Fen", "p1");
  // Only players reaches maxPlayers; activePlayers stays 1, so the refusal has to come from the
  // players count.
  full.players = 2;
  one->Update(full);
  EXPECT_FALSE(two->FindJoinable(kApp, "p2")) << "a full room is not offered";

  // Rooms of a process that stopped announcing itself are not offered.
  EXPECT_TRUE(one->Claim(Room("Moor", "p3")));
  // Fen is still full and p3 never called Announce, so neither room qualifies.
  EXPECT_FALSE(two->FindJoinable(kApp, "p2"));
  EXPECT_FALSE(two->Find("Moor"));

  one->Withdraw("p1");
  EXPECT_FALSE(two->Find("Fen"));
  EXPECT_TRUE(two->Claim(Room("Fen", "p2"))) << "the name is free once its process withdrew";
}

TEST(RedisRoomDirectory, TwoServiceProcessesShareTheOneOpenRoom) {
  RedisServer redis;
  ASSERT_TRUE(redis.ready());
  uint16_t portA = FreeUdpPort(), portB = FreeUdpPort();
  auto start = [&](uint16_t port, const char* log) {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{QF_TOOL_QUILLFEN_ROOMS, "--bind", "127.0.0.1", "--port", std::to_string(port),
                                 "--directory", redis.url(), "--stats-interval", "0.5"},
        redis.dir().File(log));
  };
  auto a = start(portA, "a.log");
  auto b = start(portB, "b.log");
  ASSERT_TRUE(a->started() && b->started());

  TestClient first, second, third;
  ASSERT_TRUE(first.ConnectTo(portA)) << a->Log();
  ASSERT_TRUE(second.ConnectTo(portB)) << b->Log();
  ASSERT_TRUE(third.ConnectTo(portB)) << b->Log();
  std::vector<RoomClient*> all{&first.client, &second.client, &third.client};
  first.client.JoinRandomRoom();
  ASSERT_TRUE(PumpUntil(all, [&] { return first.rec.Has("random failed"); }));
  first.client.CreateRoom({.maxPlayers = 2});
  ASSERT_TRUE(PumpUntil(all, [&] { return first.client.InRoom(); }));

  second.client.JoinRandomRoom();
  // second is connected to process B while the room lives on A; the "sent to" line checked in B's
  // log below confirms the move.
  ASSERT_TRUE(PumpUntil(all, [&] { return second.client.InRoom() && first.rec.Has("entered 2"); })) << b->Log();
  EXPECT_EQ(second.client.RoomName(), first.client.RoomName());
  third.client.JoinRandomRoom();
  ASSERT_TRUE(PumpUntil(all, [&] { return third.rec.Has("random failed"); })) << "the room is full now";

  second.client.Call(1, "SyncLevelIndex", {int32_t{13}});
  ASSERT_TRUE(PumpUntil(all, [&] { return first.rec.Has("call 2 SyncLevelIndex"); }));
  // Longer than the 0.5 s stats interval, so A has time to log a line while both players are in
  // the room.
  PumpFor(all, 0.6);

  // Stop gives 0 only if the process itself exits with 0 within about 3 s of SIGTERM; a killed one
  // gives -1.
  EXPECT_EQ(a->Stop(), 0);
  EXPECT_EQ(b->Stop(), 0);
  std::string logA = a->Log();
  EXPECT_NE(logA.find("created by"), std::string::npos) << logA;
  EXPECT_NE(logA.find("stats: rooms 1, peers 2"), std::string::npos) << logA;
  EXPECT_NE(b->Log().find("sent to 127.0.0.1:" + std::to_string(portA)), std::string::npos) << b->Log();
  auto check = Directory(redis);
  EXPECT_FALSE(check->Find(first.client.RoomName())) << "a stopping process withdraws its rooms";
}

}  // namespace
}  // namespace qf::testing
