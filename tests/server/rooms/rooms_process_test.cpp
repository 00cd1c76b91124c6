// The quillfen-rooms process under bad input while a match runs in it: datagrams that are not ENet
// at all, and ENet peers sending random or damaged messages. The players in the room never notice,
// the process keeps serving, and it still stops cleanly.
#include <gtest/gtest.h>

#include <random>

#include "tests/platform/net/room_test_support.h"
#include "tests/server/rooms/child_process.h"
#include "tests/support/temp_dir.h"

namespace qf::testing {
namespace {

TEST(RoomsProcess, BadInputNeverStopsTheServiceOrReachesAMatch) {
  TempDir dir;
  uint16_t port = FreeUdpPort();
  ChildProcess rooms({QF_TOOL_QUILLFEN_ROOMS, "--bind", "127.0.0.1", "--port", std::to_string(port)}, dir.File("rooms.log"));
  ASSERT_TRUE(rooms.started());
  TestClient a, b;
  ASSERT_TRUE(a.ConnectTo(port)) << rooms.Log();
  ASSERT_TRUE(b.ConnectTo(port));
  std::vector<RoomClient*> both{&a.client, &b.client};
  a.client.CreateRoom({.maxPlayers = 2});
  ASSERT_TRUE(PumpUntil(both, [&] { return a.client.InRoom(); }));
  b.client.JoinRoom(a.client.RoomName());
  ASSERT_TRUE(PumpUntil(both, [&] { return b.client.InRoom() && a.rec.Has("entered 2"); }));

  std::mt19937 rng(20261225);
  auto randomBytes = [&](size_t n) {
    std::vector<uint8_t> bytes(n);
    for (auto& x : bytes) x = static_cast<uint8_t>(rng());
    return bytes;
  };

  // Plain UDP garbage of every size up to a jumbo datagram.
  int udp = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  for (size_t n : {0, 1, 2, 3, 4, 8, 12, 40, 100, 548, 1400, 4096, 9000}) {
    for (int k = 0; k < 4; ++k) {
      auto bytes = randomBytes(n);
      sendto(udp, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
  }
  close(udp);

  // ENet peers sending damaged messages: random bytes, a valid hello's bytes cut short or with a
  // byte changed, and random bytes after a proper hello.
  std::vector<uint8_t> hello;
  ASSERT_TRUE(net::Encode(net::Hello{.appVersion = kApp, .userId = ""}, hello));
  for (int round = 0; round < 12; ++round) {
    RawPeer raw;
    ASSERT_TRUE(raw.Connect(port)) << rooms.Log();
    std::vector<uint8_t> bytes;
    switch (round % 4) {
      case 0: bytes = randomBytes(1 + rng() % 64); break;
      case 1: bytes.assign(hello.begin(), hello.begin() + rng() % hello.size()); break;
      case 2: bytes = hello; bytes[rng() % bytes.size()] ^= static_cast<uint8_t>(1 + rng() % 255); break;
      case 3:
        raw.SendBytes(hello);
        bytes = randomBytes(1 + rng() % 600);
        break;
    }
    raw.SendBytes(bytes, static_cast<uint8_t>(rng() % 2));
    raw.PumpUntil([&] { return raw.disconnected; }, 0.3);
    PumpFor(both, 0.01);
  }

  // The match never noticed: both are still in their room and calls flow.
  PumpFor(both, 0.3);
  EXPECT_FALSE(a.rec.Has("player left 2"));
  EXPECT_FALSE(a.rec.Has("disconnected") || b.rec.Has("disconnected"));
  a.client.Call(1, "OnOpponentMessageReceived", {Value(int32_t{2})});
  ASSERT_TRUE(PumpUntil(both, [&] { return b.rec.Has("call 1 OnOpponentMessageReceived"); })) << rooms.Log();
  // And the service still takes new players.
  TestClient c;
  ASSERT_TRUE(c.ConnectTo(port)) << rooms.Log();
  EXPECT_EQ(rooms.Stop(), 0) << rooms.Log();
}

}  // namespace
}  // namespace qf::testing
