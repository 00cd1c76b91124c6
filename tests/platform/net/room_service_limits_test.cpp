// The service's protections: a faulty or greedy peer is closed and nobody else notices more than
// "player left"; silent connections do not hold slots; a place is only taken over with its token.
#include <gtest/gtest.h>

#include "tests/platform/net/room_test_support.h"

namespace qf::testing {
namespace {

using net::CloseReason;

// Returns the wire bytes of a message so that a test can cut or alter them before sending. A
// failed encoding is recorded as a test failure, but the function still returns.
std::vector<uint8_t> Encoded(const net::Message& m) {
  std::vector<uint8_t> out;
  EXPECT_TRUE(net::EncodeMessage(m, out));
  return out;
}

// A raw peer greeted and in room "Green", which client a created.
std::unique_ptr<RawPeer> JoinedRaw(uint16_t port, const std::string& user) {
  auto raw = std::make_unique<RawPeer>();
  EXPECT_TRUE(raw->Connect(port));
  // Hello has to come first, since the service closes a peer that sends anything else before it.
  // Waiting for RoomJoined then makes sure the caller's next bytes are judged as coming from a
  // room member.
  raw->Send(net::Hello{kApp, user});
  raw->Send(net::JoinRoom{"Green"});
  EXPECT_TRUE(raw->WaitFor<net::RoomJoined>());
  return raw;
}

// Each case joins a fresh raw peer to a's room, sends one faulty message and checks three things:
// the close reason that peer receives, the "player left" that a sees, and that a is still in the
// room. The room holds two, so the next case can join only if the previous peer no longer takes up
// a place.
TEST(RoomServiceLimits, AFaultyMessageClosesOnlyItsSender) {
  auto service = StartService([](net::RoomServiceOptions& o) { o.maxRoomPlayers = 2; });
  TestClient a;
  ASSERT_TRUE(a.ConnectTo(service->port()));
  a.client.CreateRoom({.name = "Green", .maxPlayers = 2});
  ASSERT_TRUE(PumpUntil({&a.client}, [&] { return a.client.InRoom(); }));
  int32_t ball = a.client.Instantiate("Ball_1_Prefab", {}, {});

  std::vector<uint8_t> call = Encoded(net::Call{1, "Hello", {std::string("x")}});
  // Three bytes are cut from the end, so the version and kind at the front stay valid and the
  // fault lies in the body.
  std::vector<uint8_t> truncated(call.begin(), call.end() - 3);
  // The first two bytes are a valid version and kind, which leaves the size as the reason for
  // closing: TooLarge is expected here, not Malformed.
  std::vector<uint8_t> oversized(net::kMaxMessageSize + 900, 0);
  oversized[0] = net::kProtocolVersion;
  oversized[1] = static_cast<uint8_t>(net::MessageKind::Call);
  std::vector<uint8_t> otherVersion = call;
  otherVersion[0] = net::kProtocolVersion + 1;

  struct Case { const char* what; std::vector<uint8_t> bytes; uint8_t channel; CloseReason reason; };
  // The last two cases differ in reason. A state for a's ball is OutOfRoom, whereas creating an
  // object whose id claims another actor is Malformed: (1 << 16) | 9 is 65545, with a's number 1
  // above the low 16 bits, while the sender is actor 2 or higher.
  std::vector<Case> cases = {
      {"garbage", {0xde, 0xad, 0xbe, 0xef, 0x01}, net::kReliableChannel, CloseReason::Malformed},
      {"truncated call", truncated, net::kReliableChannel, CloseReason::Malformed},
      {"oversized", oversized, net::kReliableChannel, CloseReason::TooLarge},
      {"other protocol version", otherVersion, net::kReliableChannel, CloseReason::Malformed},
      {"a kind only the service sends", Encoded(net::RoomJoined{"Green", 1, "t"}), net::kReliableChannel, CloseReason::Malformed},
      {"a second hello", Encoded(net::Hello{kApp, "again"}), net::kReliableChannel, CloseReason::Malformed},
      {"a state for someone else's object", Encoded(net::State{ball, 9, {true}}), net::kStateChannel, CloseReason::OutOfRoom},
      {"an object in someone else's name", Encoded(net::CreateObject{(1 << 16) | 9, "Ball_1_Prefab", {}, {}}), net::kReliableChannel, CloseReason::Malformed},
  };
  // Actor numbers are not reused: a is 1, the first raw peer is 2, and the eighth case ends at 9,
  // although every raw peer gives the same user name.
  int actor = 2;
  for (const Case& c : cases) {
    auto raw = JoinedRaw(service->port(), "raw");
    raw->SendBytes(c.bytes, c.channel);
    ASSERT_TRUE(raw->PumpUntil([&] { return raw->disconnected; })) << c.what;
    EXPECT_EQ(raw->disconnectData, static_cast<uint32_t>(c.reason)) << c.what;
    ASSERT_TRUE(PumpUntil({&a.client}, [&] { return a.rec.Has("player left " + std::to_string(actor)); })) << c.what;
    EXPECT_TRUE(a.client.InRoom()) << c.what;
    EXPECT_FALSE(a.rec.Has("call 2 Hello")) << c.what;
    ++actor;
  }
  // One close per case and none besides, so a was not counted among them.
  EXPECT_EQ(service->thread.service()->stats().peersClosed, cases.size());

  // Everyone else is unharmed: a new player still meets a, calls still flow.
  TestClient b;
  ASSERT_TRUE(b.ConnectTo(service->port()));
  b.client.JoinRandomRoom();
  ASSERT_TRUE(PumpUntil({&a.client, &b.client}, [&] { return b.client.InRoom(); }));
  b.client.Call(1, "Fine", {});
  EXPECT_TRUE(PumpUntil({&a.client, &b.client}, [&] { return a.rec.Has("call " + std::to_string(b.client.LocalActor()) + " Fine"); }));
}

TEST(RoomServiceLimits, MessagesOutsideARoomCloseTheSender) {
  auto service = StartService();
  struct Case { const char* what; bool greet; net::Message message; CloseReason reason; };
  // The same kind of mistake has a different reason depending on the greeting: before hello it is
  // Malformed, after hello but in no room it is OutOfRoom.
  std::vector<Case> cases = {
      {"before hello", false, net::JoinRandom{}, CloseReason::Malformed},
      {"a call in no room", true, net::Call{1, "M", {}}, CloseReason::OutOfRoom},
      {"an object in no room", true, net::CreateObject{(1 << 16) | 1, "Ball", {}, {}}, CloseReason::OutOfRoom},
      {"room flags in no room", true, net::SetRoomFlags{false, false}, CloseReason::OutOfRoom},
      {"hello without a version", false, net::Hello{"", "u"}, CloseReason::BadVersion},
  };
  for (const Case& c : cases) {
    RawPeer raw;
    ASSERT_TRUE(raw.Connect(service->port()));
    // The case that sends its own hello must not be greeted first, or it would be closed as
    // Malformed for a second hello instead of BadVersion.
    if (c.greet) raw.Send(net::Hello{kApp, "u"});
    raw.SendBytes(Encoded(c.message));
    ASSERT_TRUE(raw.PumpUntil([&] { return raw.disconnected; })) << c.what;
    EXPECT_EQ(raw.disconnectData, static_cast<uint32_t>(c.reason)) << c.what;
  }
}

TEST(RoomServiceLimits, SilentConnectionsAreDroppedAndFreeTheirSlots) {
  auto service = StartService([](net::RoomServiceOptions& o) {
    // Two silent peers fill the service completely, so the late client can get in only once a slot
    // has been given back.
    o.maxPeers = 2;
    o.helloTimeoutSeconds = 0.3;
  });
  RawPeer silent1, silent2;
  ASSERT_TRUE(silent1.Connect(service->port()));
  ASSERT_TRUE(silent2.Connect(service->port()));
  ASSERT_TRUE(silent1.PumpUntil([&] { return silent1.disconnected; }, 2));
  ASSERT_TRUE(silent2.PumpUntil([&] { return silent2.disconnected; }, 2));
  EXPECT_EQ(silent1.disconnectData, static_cast<uint32_t>(CloseReason::HelloTimeout));
  TestClient late;
  EXPECT_TRUE(late.ConnectTo(service->port())) << "the slots are free again";
}

TEST(RoomServiceLimits, AFloodOfMessagesClosesTheSender) {
  auto service = StartService([](net::RoomServiceOptions& o) {
    // If the burst of 100 refills at 50 a second, 300 pings would need about 4 s to pass. The loop
    // sends them without a pause and so runs over the limit.
    o.messagesPerSecond = 50;
    o.messageBurst = 100;
  });
  RawPeer raw;
  ASSERT_TRUE(raw.Connect(service->port()));
  raw.Send(net::Hello{kApp, "u"});
  for (uint32_t i = 0; i < 300; ++i) raw.Send(net::Ping{i});
  ASSERT_TRUE(raw.PumpUntil([&] { return raw.disconnected; }));
  EXPECT_EQ(raw.disconnectData, static_cast<uint32_t>(CloseReason::RateLimited));
}

TEST(RoomServiceLimits, AReceiverThatStopsReadingIsClosedWhenItsQueueIsFull) {
  auto service = StartService([](net::RoomServiceOptions& o) { o.maxQueuedBytes = 16 * 1024; });
  TestClient a;
  ASSERT_TRUE(a.ConnectTo(service->port()));
  a.client.CreateRoom({.name = "Green"});
  ASSERT_TRUE(PumpUntil({&a.client}, [&] { return a.client.InRoom(); }));
  auto stalled = JoinedRaw(service->port(), "stalled");  // never services its host again
  // The stalled peer must be a member before the calls start, otherwise nothing would be queued
  // for it.
  ASSERT_TRUE(PumpUntil({&a.client}, [&] { return a.rec.Has("entered 2"); }));
  std::string kilobyte(net::kMaxTextLength, 'k');
  // Every call carries two texts of the greatest allowed length, so 60 calls far exceed the 16 KiB
  // queue. Polling in the loop sends them on as they are made.
  for (int i = 0; i < 60; ++i) {
    a.client.Call(1, "Chat", {kilobyte, kilobyte});
    a.client.Poll();
  }
  ASSERT_TRUE(PumpUntil({&a.client}, [&] { return a.rec.Has("player left 2"); }, 12));
  EXPECT_TRUE(a.client.InRoom());
  // The log line shows that the full queue was the reason; "player left 2" alone would also fit a
  // connection that timed out.
  EXPECT_EQ(service->log.Count("too much data waiting"), 1u);
}

TEST(RoomServiceLimits, ConnectionsPerAddressAreCapped) {
  // All clients here connect from the same machine and share one address, so a and b use up the
  // limit and c is one too many.
  auto service = StartService([](net::RoomServiceOptions& o) { o.maxPeersPerAddress = 2; });
  TestClient a, b;
  ASSERT_TRUE(a.ConnectTo(service->port()));
  ASSERT_TRUE(b.ConnectTo(service->port()));
  RoomClientSettings quick;
  quick.connectTimeoutSeconds = 0.5;
  TestClient c(quick);
  c.client.Connect("127.0.0.1", service->port(), kApp);
  ASSERT_TRUE(PumpUntil({&c.client}, [&] { return c.rec.Has("disconnected"); }));
  EXPECT_FALSE(c.rec.Has("master"));
  // The refused client sees a failed connection attempt, not a loss: it never reached "master".
  // The short timeout keeps the wait for that to half a second.
  EXPECT_EQ(c.rec.lastCause, DisconnectCause::ConnectFailed);
  EXPECT_TRUE(a.client.IsConnected());
}

TEST(RoomServiceLimits, ARejoinWithTheTokenTakesOverAConnectionNotYetSeenGone) {
  auto service = StartService();
  TestClient a;
  ASSERT_TRUE(a.ConnectTo(service->port()));
  a.client.CreateRoom({.name = "Green"});
  ASSERT_TRUE(PumpUntil({&a.client}, [&] { return a.client.InRoom(); }));
  auto old = JoinedRaw(service->port(), "phone");
  std::string token = old->Last<net::RoomJoined>()->token;
  EXPECT_EQ(token.size(), 32u);

  RawPeer fresh;  // the same phone on a new connection; the old one is still open
  ASSERT_TRUE(fresh.Connect(service->port()));
  fresh.Send(net::Hello{kApp, "phone"});
  // The token comes from the old connection's join, and that connection is still open here. The
  // rejoin must take over place 2 instead of being refused or given place 3.
  fresh.Send(net::Rejoin{"Green", token});
  ASSERT_TRUE(fresh.WaitFor<net::RoomJoined>());
  EXPECT_EQ(fresh.Last<net::RoomJoined>()->actor, 2);
  EXPECT_NE(fresh.Last<net::RoomJoined>()->token, token) << "each join hands out a new token";
  ASSERT_TRUE(old->PumpUntil([&] { return old->disconnected; }));
  EXPECT_EQ(old->disconnectData, static_cast<uint32_t>(CloseReason::Replaced));
  PumpFor({&a.client}, 0.1);
  // Still a and the phone: the takeover must not leave the old connection counted as a third
  // player.
  EXPECT_EQ(a.client.PlayerCount(), 2);
  EXPECT_EQ(service->log.Count("rejoined room Green"), 1u);
  EXPECT_EQ(service->log.Count(token), 0u) << "tokens are never logged";
}

// ENet alone may keep a stalled peer (frozen app) alive while the room's traffic flows to it; the
// service drops it once it has been silent too long (here sooner than ENet's 5 s minimum), and its
// opponent is told it may come back.
TEST(RoomServiceLimits, AStalledPlayerIsDroppedAndItsOpponentTold) {
  auto service = StartService([](net::RoomServiceOptions& o) { o.silentSeconds = 1.0; });
  TestClient a, b;
  ASSERT_TRUE(a.ConnectTo(service->port()));
  ASSERT_TRUE(b.ConnectTo(service->port()));
  std::vector<RoomClient*> both{&a.client, &b.client};
  a.client.CreateRoom({.maxPlayers = 2});
  ASSERT_TRUE(PumpUntil(both, [&] { return a.client.InRoom(); }));
  b.client.JoinRoom(a.client.RoomName());
  ASSERT_TRUE(PumpUntil(both, [&] { return b.client.InRoom() && a.rec.Has("entered 2"); }));
  // b stops servicing its connection; a keeps playing and pinging.
  auto start = std::chrono::steady_clock::now();
  // Only a is pumped, so b falls silent although its object still exists, just like a frozen app.
  ASSERT_TRUE(PumpUntil({&a.client}, [&] { return a.rec.Has("player left 2"); }, 4));
  // The 3.5 s bound lies below ENet's 5 s minimum, so the drop must come from the service's own
  // limit of 1 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3500));
  EXPECT_EQ(service->log.Count("silent for"), 1u);
  // Longer than the 1 s limit, so a would be dropped in this time if its own traffic did not count
  // as a sign of life.
  PumpFor({&a.client}, 1.5);
  EXPECT_TRUE(a.client.InRoom()) << "the player still playing is never dropped";
  EXPECT_FALSE(a.rec.Has("disconnected"));
  // b runs again: its connection is gone, and it comes back to its place.
  ASSERT_TRUE(PumpUntil(both, [&] { return b.rec.Has("disconnected"); }, 10));
  std::string room = a.client.RoomName();
  ASSERT_TRUE(b.client.Reconnect());
  ASSERT_TRUE(PumpUntil(both, [&] { return b.client.IsConnected(); }));
  b.client.JoinRoom(room);
  EXPECT_TRUE(PumpUntil(both, [&] { return b.client.InRoom() && b.client.PlayerCount() == 2; }));
}

}  // namespace
}  // namespace qf::testing
