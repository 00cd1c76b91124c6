// Clients meeting through a real room service on loopback: matchmaking, calls, networked
// objects, the state stream, room flags, leaving and rejoining.
#include <gtest/gtest.h>

#include "tests/platform/net/room_test_support.h"

namespace qf::testing {
namespace {

using net::FailureCode;

// A created and joined two-player room: a is the creator (player 1), b joined at random.
struct Pair {
  // Declared before the clients, so it is destroyed after them and the service outlives their
  // connections.
  std::unique_ptr<TestService> service;
  TestClient a, b;
  // The order matters: a's random join has to fail while no room exists, then a creates one, and
  // b's random join finds it. The tweak changes the service's options before it starts.
  // Constructors cannot use ASSERT, so a failed step is recorded and the rest still runs.
  explicit Pair(std::function<void(net::RoomServiceOptions&)> tweak = {}) : service(StartService(tweak)) {
    EXPECT_TRUE(a.ConnectTo(service->port()));
    EXPECT_TRUE(b.ConnectTo(service->port()));
    a.client.JoinRandomRoom();
    EXPECT_TRUE(Pump([&] { return a.rec.Has("random failed"); }));
    a.client.CreateRoom({.maxPlayers = 2});
    EXPECT_TRUE(Pump([&] { return a.client.InRoom(); }));
    b.client.JoinRandomRoom();
    // Waits for both ends. b can be in the room before a has heard of it, and the tests start from
    // a state where each knows of the other.
    EXPECT_TRUE(Pump([&] { return b.client.InRoom() && a.rec.Has("entered 2"); }));
  }
  // Runs both clients until the condition holds or the time is up, and returns which it was.
  bool Pump(const std::function<bool()>& done, double seconds = 5) { return PumpUntil({&a.client, &b.client}, done, seconds); }
};

TEST(RoomClient, TwoPlayersMeetInARandomRoom) {
  Pair p;
  // The whole history is compared, so an extra or repeated callback fails too. b gets no "entered"
  // for a, who was in the room before it.
  EXPECT_EQ(p.a.rec.events, (std::vector<std::string>{"master", "random failed", "created", "joined", "entered 2"}));
  EXPECT_EQ(p.b.rec.events, (std::vector<std::string>{"master", "joined"}));
  EXPECT_EQ(p.a.rec.lastFailure, static_cast<int>(FailureCode::NoRoomFound));
  EXPECT_FALSE(p.a.client.RoomName().empty());
  EXPECT_EQ(p.a.client.RoomName(), p.b.client.RoomName());
  EXPECT_TRUE(p.a.client.CreatedRoom());
  EXPECT_FALSE(p.b.client.CreatedRoom());
  EXPECT_EQ(p.a.client.PlayerCount(), 2);
  EXPECT_EQ(p.b.client.LocalActor(), 2);
  EXPECT_NE(p.a.client.UserId(), p.b.client.UserId()) << "the service gives each connection its own user id";
  EXPECT_EQ(p.service->log.Count("created by"), 1u);
  EXPECT_EQ(p.service->log.Count("joined room"), 1u);
}

TEST(RoomClient, CallsReachOnlyTheOtherPlayerWithTheirArguments) {
  Pair p;
  Args args{std::string("Ann"), int32_t{16}, true, 0.5f, NetVector{1, 2, 3}, NetRotation{0, 1, 0, 0}};
  ASSERT_TRUE(p.a.client.Call(3, "OnOpponentDetailReceived", args));
  // The number in a recorded call is the sender's: 1 is a, the creator, and 2 is b.
  ASSERT_TRUE(p.Pump([&] { return p.b.rec.Has("call 1 OnOpponentDetailReceived"); }));
  EXPECT_EQ(p.b.rec.callArgs.back(), args);
  p.b.client.Call(3, "SyncLevelIndex", {int32_t{12}});
  ASSERT_TRUE(p.Pump([&] { return p.a.rec.Has("call 2 SyncLevelIndex"); }));
  // A condition that is never true turns this into a plain wait, long enough for a call wrongly
  // sent back to turn up before its absence is checked.
  p.Pump([] { return false; }, 0.1);
  EXPECT_EQ(p.a.rec.CountOf("call 1 OnOpponentDetailReceived"), 0u) << "never back to the sender";
  EXPECT_EQ(p.b.rec.CountOf("call 2 SyncLevelIndex"), 0u);
}

TEST(RoomClient, NetworkedObjectsAreMirroredStreamedAndRemovedWithTheirOwner) {
  Pair p;
  int32_t ball = p.a.client.Instantiate("Ball_1_Prefab", {1, 0, 2}, {0, 0, 0, 1});
  ASSERT_NE(ball, 0);
  ASSERT_TRUE(p.Pump([&] { return p.b.rec.Has("object Ball_1_Prefab"); }));
  // Refers into the recorder's list, so it is used before the clients run again and can add to
  // that list.
  const RoomObject& mirrored = p.b.rec.objects.back();
  EXPECT_EQ(mirrored.id, ball);
  EXPECT_EQ(mirrored.ownerActor, 1);
  EXPECT_FALSE(mirrored.mine);
  EXPECT_EQ(mirrored.position, (NetVector{1, 0, 2}));
  EXPECT_TRUE(p.a.client.Objects().at(ball).mine);

  float x = 0;
  // Each call of the writer raises x by one, which makes the order of the states visible on the
  // other side. It holds x by reference, so x must live as long as a may still call it.
  p.a.client.SetStreamWriter(ball, [&](Args& v) {
    v = {NetVector{x += 1, 0, 0}, NetRotation{}};
    return true;
  });
  ASSERT_TRUE(p.Pump([&] { return p.b.rec.states.size() >= 3; }));
  float last = 0;
  for (const auto& [id, values] : p.b.rec.states) {
    EXPECT_EQ(id, ball);
    float sx = std::get<NetVector>(values[0]).x;
    // Gaps are allowed, going back is not: 1, 2, 4 passes and 1, 3, 2 fails.
    EXPECT_GT(sx, last) << "states arrive in order, none older than the last";
    last = sx;
  }
  EXPECT_FALSE(p.b.client.SendState(ball, {true})) << "only the owner streams an object";

  // Leaving takes the player's objects out of the room. A dropped connection, tested further down,
  // keeps them for a while.
  p.a.client.LeaveRoom(false);
  ASSERT_TRUE(p.Pump([&] { return p.b.rec.Has("object removed") && p.b.rec.Has("player left 1"); }));
  EXPECT_TRUE(p.b.client.Objects().empty());
  EXPECT_EQ(p.a.rec.events.back(), "master") << "leaving answers with left, then connected to master";
  EXPECT_EQ(p.a.rec.events[p.a.rec.events.size() - 2], "left");
}

TEST(RoomClient, StaleStatesAreDropped) {
  auto service = StartService();
  TestClient a;
  ASSERT_TRUE(a.ConnectTo(service->port()));
  a.client.CreateRoom({.name = "Green"});
  ASSERT_TRUE(PumpUntil({&a.client}, [&] { return a.client.InRoom(); }));
  // A raw peer picks its own sequence numbers, which makes it possible to send old and repeated
  // ones on purpose.
  RawPeer raw;  // player 2, sending its own sequence numbers
  ASSERT_TRUE(raw.Connect(service->port()));
  raw.Send(net::Hello{kApp, "raw"});
  raw.Send(net::JoinRoom{"Green"});
  // The raw peer has to be in the room before it creates an object there.
  ASSERT_TRUE(raw.WaitFor<net::RoomJoined>());
  // The id is built for player 2: a created the room and is player 1.
  const int32_t ball = (2 << 16) | 1;
  raw.Send(net::CreateObject{ball, "Ball_1_Prefab", {}, {}});
  ASSERT_TRUE(PumpUntil({&a.client}, [&] { return a.rec.Has("object Ball_1_Prefab"); }));
  // Each state carries its sequence number as its value, so the values tell which ones got
  // through. 5 is taken, 3 is older, the second 5 is a repeat, and 6 is newer and taken.
  for (uint32_t seq : {5u, 3u, 5u, 6u}) raw.Send(net::State{ball, seq, {int32_t(seq)}}, net::kStateChannel);
  ASSERT_TRUE(PumpUntil({&a.client}, [&] { return a.rec.states.size() >= 2; }));
  // Keeps listening after the second state, so that one which should have been dropped would still
  // be counted.
  PumpFor({&a.client}, 0.05);
  ASSERT_EQ(a.rec.states.size(), 2u);
  EXPECT_EQ(std::get<int32_t>(a.rec.states[0].second[0]), 5);
  EXPECT_EQ(std::get<int32_t>(a.rec.states[1].second[0]), 6);
}

TEST(RoomClient, RoomFlagsAndLimitsDecideWhoMayJoin) {
  auto service = StartService();
  TestClient a, b, c, other;
  ASSERT_TRUE(a.ConnectTo(service->port()));
  ASSERT_TRUE(b.ConnectTo(service->port()));
  ASSERT_TRUE(c.ConnectTo(service->port()));
  ASSERT_TRUE(other.ConnectTo(service->port(), "Brackenmoor_v2"));
  // All four are run in each wait, so none of them falls silent while another is being tested.
  std::vector<RoomClient*> all{&a.client, &b.client, &c.client, &other.client};

  a.client.CreateRoom({.name = "Meadow", .maxPlayers = 2});
  ASSERT_TRUE(PumpUntil(all, [&] { return a.client.InRoom(); }));
  EXPECT_EQ(a.client.RoomName(), "Meadow");

  b.client.CreateRoom({.name = "Meadow"});
  ASSERT_TRUE(PumpUntil(all, [&] { return b.rec.Has("create failed"); }));
  EXPECT_EQ(b.rec.lastFailure, static_cast<int>(FailureCode::NameTaken));

  // Both requests go out without waiting for the first answer, and each gets a failure of its own.
  other.client.JoinRandomRoom();
  other.client.JoinRoom("Meadow");
  ASSERT_TRUE(PumpUntil(all, [&] { return other.rec.Has("random failed"); }));
  ASSERT_TRUE(PumpUntil(all, [&] { return other.rec.Has("join failed"); })) << "another version never meets this one";

  a.client.SetRoomVisible(false);
  // The flag and b's join travel on different connections with no order between them, so the flag
  // is given time to arrive first.
  PumpFor(all, 0.05);
  b.client.JoinRandomRoom();
  ASSERT_TRUE(PumpUntil(all, [&] { return b.rec.Has("random failed"); })) << "an invisible room is not offered";
  b.client.JoinRoom("Meadow");
  ASSERT_TRUE(PumpUntil(all, [&] { return b.client.InRoom(); })) << "but can still be joined by name";

  // a and b fill both places, so the reason is Full although the room is still open.
  c.client.JoinRoom("Meadow");
  ASSERT_TRUE(PumpUntil(all, [&] { return c.rec.Has("join failed"); }));
  EXPECT_EQ(c.rec.lastFailure, static_cast<int>(FailureCode::Full));

  b.client.LeaveRoom(false);
  a.client.SetRoomOpen(false);
  // Once b has gone there is a free place again, so the next refusal must come from the closed
  // flag and not from the limit.
  ASSERT_TRUE(PumpUntil(all, [&] { return a.rec.Has("player left 2"); }));
  c.client.JoinRoom("Meadow");
  // The refusal for the full room is already on record, so the test waits for a second one. Asking
  // whether there is one would be true at once.
  ASSERT_TRUE(PumpUntil(all, [&] { return c.rec.CountOf("join failed") == 2; }));
  EXPECT_EQ(c.rec.lastFailure, static_cast<int>(FailureCode::Closed));

  a.client.LeaveRoom(false);
  ASSERT_TRUE(PumpUntil(all, [&] { return a.rec.Has("left"); }));
  EXPECT_EQ(service->log.Count("room Meadow removed"), 1u) << "an empty room goes";
  c.client.CreateRoom({.name = "Meadow"});
  ASSERT_TRUE(PumpUntil(all, [&] { return c.client.InRoom(); })) << "its name is free again";
}

// A random join is never given a room whose waiting player cannot answer: the joiner's own room
// (its old connection, which the service has not seen drop yet) or a room whose waiting player has
// gone quiet.
TEST(RoomClient, ARandomJoinIsNotGivenARoomWhoseWaitingPlayerCannotAnswer) {
  // A player not heard from for half a second counts as quiet, which keeps the waits below short.
  auto service = StartService([](net::RoomServiceOptions& o) { o.quietSeconds = 0.5; });
  TestClient waiting, sameUser, other;
  ASSERT_TRUE(waiting.ConnectTo(service->port()));
  waiting.client.CreateRoom({.maxPlayers = 2});
  ASSERT_TRUE(PumpUntil({&waiting.client}, [&] { return waiting.client.InRoom(); }));

  // The same player on a new connection while the old one still looks alive.
  ASSERT_TRUE(sameUser.ConnectTo(service->port(), kApp, waiting.client.UserId()));
  // The room has a free place and its player is not yet quiet, so the shared user id is what rules
  // it out.
  sameUser.client.JoinRandomRoom();
  ASSERT_TRUE(PumpUntil({&waiting.client, &sameUser.client}, [&] { return sameUser.rec.Has("random failed"); }));
  EXPECT_EQ(sameUser.rec.lastFailure, static_cast<int>(FailureCode::NoRoomFound));

  // The waiting player's client stops running: it goes quiet and its room is not offered.
  ASSERT_TRUE(other.ConnectTo(service->port()));
  // The waiting client is not run here and so sends nothing for 1.2 s, well past the 0.5 s limit.
  PumpFor({&other.client}, 1.2);
  other.client.JoinRandomRoom();
  // Only the joiner is run. Running the waiting client as well would let it be heard and put its
  // room back on offer.
  ASSERT_TRUE(PumpUntil({&other.client}, [&] { return other.rec.Has("random failed"); }));

  // Running again (it pings every second), it is heard and its room is offered again.
  PumpFor({&waiting.client, &other.client}, 0.3);
  other.client.JoinRandomRoom();
  ASSERT_TRUE(PumpUntil({&waiting.client, &other.client}, [&] { return other.client.InRoom(); }));
  EXPECT_EQ(other.client.RoomName(), waiting.client.RoomName());
}

TEST(RoomClient, ADroppedPlayerRejoinsWithItsTokenAndKeepsItsObjects) {
  Pair p;
  int32_t ball = p.b.client.Instantiate("Ball_1_Prefab", {}, {});
  ASSERT_TRUE(p.Pump([&] { return p.a.rec.Has("object Ball_1_Prefab"); }));
  std::string room = p.b.client.RoomName();
  std::string user = p.b.client.UserId();

  // Disconnects without leaving the room. The service reports the player as gone but holds its
  // place and its objects for the rejoin window.
  p.b.client.Disconnect();
  ASSERT_TRUE(p.Pump([&] { return p.a.rec.Has("player left 2"); }));
  EXPECT_EQ(p.a.client.PlayerCount(), 1);
  EXPECT_TRUE(p.a.client.Objects().count(ball)) << "the ball waits for its owner";

  ASSERT_TRUE(p.b.client.Reconnect());
  ASSERT_TRUE(p.Pump([&] { return p.b.client.IsConnected(); }));
  EXPECT_EQ(p.b.client.UserId(), user);
  // An ordinary join by name, for which the client uses the token it kept: it comes back as player
  // 2 and owns its ball again. The next test makes the same call after the window and gets
  // BadToken.
  p.b.client.JoinRoom(room);
  // The first "entered 2" dates from the setup, so the rejoin is the second.
  ASSERT_TRUE(p.Pump([&] { return p.b.client.InRoom() && p.a.rec.CountOf("entered 2") == 2; }));
  EXPECT_EQ(p.b.client.LocalActor(), 2);
  EXPECT_EQ(p.a.client.PlayerCount(), 2);
  EXPECT_TRUE(p.b.client.Objects().at(ball).mine);
  // The ball was held all the time, not removed and created again.
  EXPECT_EQ(p.a.rec.CountOf("object removed"), 0u);
  p.b.client.Call(0, "OnStatusRequestedByOpponent", {});
  EXPECT_TRUE(p.Pump([&] { return p.a.rec.Has("call 2 OnStatusRequestedByOpponent"); }));
}

TEST(RoomClient, RejoinNeedsTheRightTokenFromTheSamePlayerWithinTheWindow) {
  // The window is cut to 0.6 s so that the test can sit it out.
  Pair p([](net::RoomServiceOptions& o) { o.rejoinWindowSeconds = 0.6; });
  std::string room = p.b.client.RoomName();
  std::string user = p.b.client.UserId();
  p.b.client.Instantiate("Ball_1_Prefab", {}, {});
  ASSERT_TRUE(p.Pump([&] { return p.a.rec.Has("object Ball_1_Prefab"); }));
  p.b.client.Disconnect();
  ASSERT_TRUE(p.Pump([&] { return p.a.rec.Has("player left 2"); }));

  struct Case { const char* what; std::string user; std::string token; };
  std::vector<Case> cases = {{"the right user with a made-up token", user, std::string(32, 'a')},
                             {"the right user with no token", user, ""},
                             {"another user", "intruder", std::string(32, '0')}};
  // Raw peers are used because they can send a user id and a token of the test's choosing. All
  // three cases get the same code, so the answer does not tell which part was wrong.
  for (const Case& c : cases) {
    RawPeer raw;
    ASSERT_TRUE(raw.Connect(p.service->port()));
    raw.Send(net::Hello{kApp, c.user});
    raw.Send(net::Rejoin{room, c.token});
    ASSERT_TRUE(raw.WaitFor<net::OperationFailed>()) << c.what;
    EXPECT_EQ(raw.Last<net::OperationFailed>()->code, static_cast<int>(FailureCode::BadToken)) << c.what;
    EXPECT_FALSE(raw.Last<net::RoomJoined>()) << c.what;
  }
  // None of the refused attempts took up a place in the room.
  EXPECT_EQ(p.a.client.PlayerCount(), 1);

  // After the window the place and the objects are gone; the real token no longer helps.
  ASSERT_TRUE(p.Pump([&] { return p.a.rec.Has("object removed"); }, 3));
  ASSERT_TRUE(p.b.client.Reconnect());
  ASSERT_TRUE(p.Pump([&] { return p.b.client.IsConnected(); }));
  p.b.client.JoinRoom(room);
  ASSERT_TRUE(p.Pump([&] { return p.b.rec.Has("join failed"); }));
  // a is still in the room, so the room exists and the refusal is about the token.
  EXPECT_EQ(p.b.rec.lastFailure, static_cast<int>(FailureCode::BadToken));
}

TEST(RoomClient, LatencyIsMeasured) {
  Pair p;
  // The latency reads 0 until an answer to a ping has been timed. Clients ping every second, so 3
  // s leaves room for more than one.
  ASSERT_TRUE(p.Pump([&] { return p.a.client.LatencyMs() > 0; }, 3));
  EXPECT_LT(p.a.client.LatencyMs(), 200);
}

TEST(RoomClient, RequestsWaitForTheConnectionOrFailWithoutOne) {
  auto service = StartService();
  TestClient early, none;
  early.client.Connect("127.0.0.1", service->port(), kApp);
  early.client.JoinRandomRoom();  // before the service has answered
  ASSERT_TRUE(PumpUntil({&early.client}, [&] { return early.rec.Has("random failed"); }));
  // The request was made first but is answered after "master": it is held until the connection is
  // ready.
  EXPECT_EQ(early.rec.events, (std::vector<std::string>{"master", "random failed"}));

  // This client has not been told to connect, so there is nothing to wait for. Both requests fail
  // through the usual callbacks, in the order they were made.
  none.client.JoinRandomRoom();
  none.client.CreateRoom({});
  PumpFor({&none.client}, 0.05);
  EXPECT_EQ(none.rec.events, (std::vector<std::string>{"random failed", "create failed"}));
}

TEST(RoomClient, AJoinSnapshotTooBigForOneMessageStillArrives) {
  auto service = StartService();
  TestClient a, b, c;
  for (TestClient* t : {&a, &b, &c}) ASSERT_TRUE(t->ConnectTo(service->port()));
  std::vector<RoomClient*> all{&a.client, &b.client, &c.client};
  a.client.CreateRoom({.name = "Crowd", .maxPlayers = 3});
  ASSERT_TRUE(PumpUntil(all, [&] { return a.client.InRoom(); }));
  b.client.JoinRoom("Crowd");
  ASSERT_TRUE(PumpUntil(all, [&] { return b.client.InRoom(); }));
  // The longest name that can still be encoded, so the list outgrows one message with as few
  // objects as possible.
  std::string longName(net::kMaxNameLength, 't');
  for (int i = 0; i < 32; ++i) {  // 64 objects with the longest names: more than 4 KB to list
    a.client.Instantiate(longName, {}, {});
    b.client.Instantiate(longName, {}, {});
    // A short run after each pair spreads the creations out over time.
    PumpFor(all, 0.002);
  }
  // Players already in the room hear of each object in a message of its own, so the size limit
  // does not touch them and both hold all 64.
  ASSERT_TRUE(PumpUntil(all, [&] { return a.client.Objects().size() == 64 && b.client.Objects().size() == 64; }));
  c.client.JoinRoom("Crowd");
  ASSERT_TRUE(PumpUntil(all, [&] { return c.client.InRoom(); }));
  // The snapshot is cut to what fits into one message. The newcomer gets in with some of the
  // objects, where an oversized message would have been refused as a whole.
  EXPECT_GT(c.client.Objects().size(), 0u);
  EXPECT_LT(c.client.Objects().size(), 64u);
  // The shortfall is logged once for the join, not once for each object left out.
  EXPECT_EQ(service->log.Count("left out of a join snapshot"), 1u);
}

}  // namespace
}  // namespace qf::testing
