// A player whose game stops answering (frozen process, radio gone) while its opponent keeps playing,
// against a real quillfen-rooms process: only the stalled player loses its place (for the rejoin
// window); the one still playing stays connected and keeps getting answers and calls.
#include <gtest/gtest.h>


#include "tests/platform/net/room_test_support.h"
#include "tests/server/rooms/child_process.h"
#include "tests/support/temp_dir.h"

namespace qf::testing {
namespace {

TEST(RoomsProcess, AStalledPlayerNeverCostsItsOpponentTheMatch) {
  TempDir dir;
  uint16_t port = FreeUdpPort();
  ChildProcess rooms({QF_TOOL_QUILLFEN_ROOMS, "--bind", "127.0.0.1", "--port", std::to_string(port)}, dir.File("rooms.log"));
  ASSERT_TRUE(rooms.started());
  TestClient a, b;
  ASSERT_TRUE(a.ConnectTo(port, kApp, "player-a")) << rooms.Log();
  ASSERT_TRUE(b.ConnectTo(port, kApp, "player-b"));
  std::vector<RoomClient*> both{&a.client, &b.client};
  a.client.CreateRoom({.maxPlayers = 2});
  ASSERT_TRUE(PumpUntil(both, [&] { return a.client.InRoom(); }));
  b.client.JoinRoom(a.client.RoomName());
  ASSERT_TRUE(PumpUntil(both, [&] { return b.client.InRoom() && a.rec.Has("entered 2"); }));
  int32_t ball = a.client.Instantiate("Ball", {}, {});
  ASSERT_TRUE(PumpUntil(both, [&] { return b.rec.Has("object Ball"); }));

  // b stops servicing its connection for 12 s while a plays on: ball states every frame, a call now
  // and then, all relayed to b.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(12);
  int frame = 0;
  while (std::chrono::steady_clock::now() < end) {
    a.client.SendState(ball, {Value(int32_t{frame})});
    if (frame % 20 == 0) a.client.Call(1, "OnOpponentMessageReceived", {Value(int32_t{frame})});
    ++frame;
    PumpFor({&a.client}, 0.016);
  }
  EXPECT_FALSE(a.rec.Has("disconnected")) << rooms.Log();
  EXPECT_TRUE(a.client.InRoom());
  EXPECT_TRUE(a.rec.Has("player left 2")) << rooms.Log();
  EXPECT_EQ(rooms.Log().find("player-a dropped"), std::string::npos) << rooms.Log();
  EXPECT_NE(rooms.Log().find("player-b dropped"), std::string::npos) << rooms.Log();

  // b runs again: its connection is gone; it comes back as the same user and rejoins its place,
  // and a, still connected all along, sees it return and gets its calls.
  ASSERT_TRUE(PumpUntil(both, [&] { return b.rec.Has("disconnected"); }, 15)) << rooms.Log();
  std::string room = a.client.RoomName();
  a.rec.events.clear();
  ASSERT_TRUE(b.client.Reconnect());
  ASSERT_TRUE(PumpUntil(both, [&] { return b.client.IsConnected(); }, 10)) << rooms.Log();
  b.client.JoinRoom(room);
  ASSERT_TRUE(PumpUntil(both, [&] { return b.client.InRoom(); }, 10)) << rooms.Log();
  ASSERT_TRUE(PumpUntil(both, [&] { return a.rec.Has("entered 2"); }));
  b.client.Call(1, "OnOpponentMessageReceived", {Value(int32_t{7})});
  EXPECT_TRUE(PumpUntil(both, [&] { return a.rec.Has("call 2 OnOpponentMessageReceived"); })) << rooms.Log();
  EXPECT_FALSE(a.rec.Has("disconnected"));
  EXPECT_EQ(rooms.Stop(), 0) << rooms.Log();
}

}  // namespace
}  // namespace qf::testing
