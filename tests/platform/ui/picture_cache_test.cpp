#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/ui/picture_cache.h"
#include "tests/platform/ui/ui_test_util.h"

namespace qf::test {
namespace {

SpritePtr Square(int n, std::atomic<int>* made) {
  ++*made;
  return Sprite::FromRGBA(n, n, std::vector<uint8_t>(static_cast<size_t>(n) * n * 4, 200));
}

class PictureCacheTest : public UiTest {};

TEST_F(PictureCacheTest, APictureIsMadeOncePerEngineAndShared) {
  std::atomic<int> made{0};
  SpritePtr a = Pictures::Get("tile", [&] { return Square(8, &made); });
  SpritePtr b = Pictures::Get("tile", [&] { return Square(8, &made); });
  EXPECT_EQ(a, b);
  EXPECT_EQ(made, 1);
  {
    // Another engine (a test's, a second run) has pictures of its own: GL names never cross.
    Engine other;
    other.AddSystem<UiSystem>();
    EXPECT_NE(Pictures::Get("tile", [&] { return Square(8, &made); }), a);
  }
  EXPECT_EQ(made, 2);
}

TEST_F(PictureCacheTest, PicturesMadeInTheBackgroundAreHandedOutNotMadeAgain) {
  std::atomic<int> made{0};
  auto slow = [&](int n) {
    return [&, n] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return Square(n, &made);
    };
  };
  ui->pictures().MakeInBackground({{"a", slow(4)}, {"b", slow(8)}, {"c", slow(16)}});
  ui->pictures().MakeInBackground({{"a", slow(4)}});  // already queued: not made twice
  // "b" may be queued, in hand or done: it is handed out whole in every case.
  SpritePtr b = Pictures::Get("b", slow(8));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->pixelSize.x, 8);
  for (int i = 0; i < 500 && ui->pictures().pending() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(ui->pictures().pending(), 0);
  EXPECT_EQ(Pictures::Get("c", slow(16))->pixelSize.x, 16);
  EXPECT_EQ(made, 3);  // each made once, "c" by the worker
}

TEST_F(PictureCacheTest, AnEngineGoneWhileTheWorkerDrawsStopsIt) {
  std::atomic<int> made{0};
  {
    Engine other;
    auto* otherUi = other.AddSystem<UiSystem>();
    std::vector<std::pair<std::string, PictureCache::Maker>> jobs;
    for (int i = 0; i < 50; ++i)
      jobs.push_back({"p" + std::to_string(i), [&] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        return Square(4, &made);
                      }});
    otherUi->pictures().MakeInBackground(std::move(jobs));
  }
  EXPECT_LT(made, 50);  // the rest of the queue was dropped
}

}  // namespace
}  // namespace qf::test
