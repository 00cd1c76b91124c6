// RoomClientSystem: room callbacks reach components during the engine's frame, on its thread.
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/net/client/room_client_system.h"
#include "tests/platform/net/room_test_support.h"

namespace qf::testing {
namespace {

struct FrameRecorder : RoomClientListener {
  // Plain fields without a lock, which fits because the callback is expected on the thread that
  // reads them. A frame of -1 means that nothing has been delivered yet.
  std::thread::id thread;
  int frame = -1;
  void OnConnectedToMaster() override {
    thread = std::this_thread::get_id();
    frame = Time::frameCount();
  }
};

TEST(RoomClientSystem, DeliversCallbacksDuringTheFrameOnTheMainThread) {
  auto service = StartService();
  Engine engine;
  auto* system = engine.AddSystem<RoomClientSystem>();
  FrameRecorder rec;
  system->client().AddListener(&rec);
  system->client().Connect("127.0.0.1", service->port(), kApp);
  // Gives the loopback connection time to be answered while no frame runs, so a callback made
  // outside a frame would show.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(rec.frame, -1) << "nothing is delivered between frames";
  // The service answers in real time, so the loop sleeps between frames and gives up after 300 of
  // them.
  for (int i = 0; i < 300 && rec.frame < 0; ++i) {
    engine.RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_GE(rec.frame, 0);
  EXPECT_EQ(rec.thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace qf::testing
