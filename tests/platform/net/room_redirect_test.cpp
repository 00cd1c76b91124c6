// Two service processes sharing one room directory: a client at either finds the room the other
// hosts and is sent there.
#include <gtest/gtest.h>

#include "tests/platform/net/room_test_support.h"

namespace qf::testing {
namespace {

// The host opens its room on service one while both joiners connect to service two. The directory
// is the only thing the test gives the two services in common, so a join through two can succeed
// only by way of it.
TEST(RoomRedirect, RandomAndNamedJoinsAreSentToTheHostingProcess) {
  auto directory = std::make_shared<net::MemoryRoomDirectory>();
  auto one = StartService({}, directory);
  auto two = StartService({}, directory);
  TestClient host, random, named;
  ASSERT_TRUE(host.ConnectTo(one->port()));
  ASSERT_TRUE(random.ConnectTo(two->port()));
  ASSERT_TRUE(named.ConnectTo(two->port()));
  std::vector<RoomClient*> all{&host.client, &random.client, &named.client};

  // Room for exactly the host and both joiners. They enter one at a time, which fixes the actor
  // numbers the checks below rely on: host 1, random 2, named 3.
  host.client.CreateRoom({.name = "Fen", .maxPlayers = 3});
  ASSERT_TRUE(PumpUntil(all, [&] { return host.client.InRoom(); }));
  random.client.JoinRandomRoom();
  ASSERT_TRUE(PumpUntil(all, [&] { return random.client.InRoom(); }));
  named.client.JoinRoom("Fen");
  ASSERT_TRUE(PumpUntil(all, [&] { return named.client.InRoom() && host.client.PlayerCount() == 3; }));
  EXPECT_EQ(random.client.RoomName(), "Fen");
  // The whole list is compared, so an extra "master" or a "disconnected" during the hop would
  // fail. "entered 3" is the named client arriving afterwards.
  EXPECT_EQ(random.rec.events, (std::vector<std::string>{"master", "joined", "entered 3"}))
      << "the hop to the other process is not reported as a disconnection";
  // The host plus the two clients that were sent over; service two logs one "sent to" for each of
  // those joins.
  EXPECT_EQ(one->thread.service()->stats().peers, 3u);
  EXPECT_EQ(two->log.Count("sent to"), 2u);

  // A room name is unique across the processes.
  TestClient rival;
  // Service two does not host "Fen" itself, so its refusal has to come from what the shared
  // directory knows.
  ASSERT_TRUE(rival.ConnectTo(two->port()));
  rival.client.CreateRoom({.name = "Fen"});
  ASSERT_TRUE(PumpUntil({&rival.client}, [&] { return rival.rec.Has("create failed"); }));

  random.client.Call(1, "Hi", {});
  EXPECT_TRUE(PumpUntil(all, [&] { return host.rec.Has("call 2 Hi") && named.rec.Has("call 2 Hi"); }));
}

TEST(RoomRedirect, ARejoinThroughTheOtherProcessFindsTheRoom) {
  auto directory = std::make_shared<net::MemoryRoomDirectory>();
  auto one = StartService({}, directory);
  auto two = StartService({}, directory);
  TestClient host, guest;
  ASSERT_TRUE(host.ConnectTo(one->port()));
  ASSERT_TRUE(guest.ConnectTo(one->port()));
  host.client.CreateRoom({.name = "Fen"});
  guest.client.JoinRoom("Fen");
  ASSERT_TRUE(PumpUntil({&host.client, &guest.client}, [&] { return guest.client.InRoom(); }));
  // The id is read before disconnecting and passed to the next Connect, so the guest comes back as
  // the same user.
  std::string user = guest.client.UserId();
  guest.client.Disconnect();
  ASSERT_TRUE(PumpUntil({&host.client, &guest.client}, [&] { return host.rec.Has("player left 2"); }));
  // The phone comes back through the region's other process.
  guest.client.Connect("127.0.0.1", two->port(), kApp, user);
  ASSERT_TRUE(PumpUntil({&guest.client}, [&] { return guest.client.IsConnected(); }));
  guest.client.JoinRoom("Fen");
  // The host has seen "entered 2" once for the first join; the second is the return. InRoom alone
  // would not show that the host was told.
  ASSERT_TRUE(PumpUntil({&host.client, &guest.client}, [&] { return guest.client.InRoom() && host.rec.CountOf("entered 2") == 2; }));
  // The guest gets its old number back, where a new place would have made it actor 3. The log line
  // is looked for on service one, which hosts the room.
  EXPECT_EQ(guest.client.LocalActor(), 2);
  EXPECT_EQ(one->log.Count("rejoined room Fen"), 1u);
}

}  // namespace
}  // namespace qf::testing
