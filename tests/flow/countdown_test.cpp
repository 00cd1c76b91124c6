// The match countdown and its items, and the shipped level count.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "flow/count_down.h"
#include "flow/maximum_level_manager.h"
#include "tests/flow/flow_fixture.h"

namespace flowtest {
namespace {

// Builds a counter canvas with four fading items and runs the countdown by engine time, checking
// after each step which item has started and whether the game interface is hidden. The items start
// in the order T3, T2, T1, T4, at 0.8, 1.8, 2.8 and 3.8 s, and the whole sequence ends at 4.6 s.
// The second test needs no engine: it fills a temporary folder with course files and checks how
// many are counted.
TEST(CountDownTest, ShowsThreeTwoOneGoOverFourPointSixSeconds) {
  Engine engine;
  Canvas* canvas = UiFactory::CreateCanvas("Counter");
  GameObject* hud = GameObject::Create("InGameUI");
  CountDown* cd = nullptr;
  Counter_Fade* items[4] = {};
  BuildBatch([&] {
    for (int i = 0; i < 4; ++i) {
      RectTransform* rt = UiFactory::CreateRect("T" + std::to_string(i + 1), canvas->transform());
      items[i] = rt->gameObject()->AddComponent<Counter_Fade>();
      items[i]->CG = rt->gameObject()->AddComponent<CanvasGroup>();
    }
    GameObject* go = GameObject::Create("CountDown");
    cd = go->AddComponent<CountDown>();
    cd->InGameUI = hud;
    cd->CanvasCounter = canvas->gameObject();
    cd->T1 = items[0];
    cd->T2 = items[1];
    cd->T3 = items[2];
    cd->T4 = items[3];
  });
  engine.RunFrames(1);
  for (Counter_Fade* c : items) EXPECT_FLOAT_EQ(c->CG->alpha, 0.0f);
  cd->StartCountDown();
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_TRUE(canvas->gameObject()->activeSelf());
  // Stops just short of the 0.8 s mark, and the next step of 0.15 s crosses it, so the pair pins
  // the start of the first item to between 0.7 and 0.85 s.
  engine.RunSeconds(0.7f);
  EXPECT_FALSE(items[2]->isActive);
  engine.RunSeconds(0.15f);
  EXPECT_TRUE(items[2]->isActive) << "3 shows first, at 0.8 s";
  EXPECT_FALSE(items[1]->isActive);
  engine.RunSeconds(0.5f);
  EXPECT_LT(items[2]->CG->alpha, 1.0f);
  EXPECT_GT(items[2]->transform()->localScale.x, 1.0f) << "grows while it fades";
  engine.RunSeconds(2.1f);  // 3.45 s
  EXPECT_TRUE(items[0]->isActive);
  EXPECT_FALSE(items[3]->isActive);
  engine.RunSeconds(0.4f);  // 3.85 s
  EXPECT_TRUE(items[3]->isActive);
  EXPECT_FALSE(hud->activeSelf());
  engine.RunSeconds(0.65f);  // 4.5 s
  EXPECT_FALSE(hud->activeSelf());
  engine.RunSeconds(0.15f);  // 4.65 s: 0.8 + 1 + 1 + 1 + 0.8
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_FALSE(canvas->gameObject()->activeSelf());
}

TEST(MaximumLevels, CountsShippedCoursesUpToTheFirstGap) {
  auto dir = std::filesystem::temp_directory_path() / "qf_courses_count";
  // The folder name is fixed, so files left by an interrupted run would change the counts unless
  // they are removed first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  EXPECT_EQ(MaximumLevelManager::CountShippedCourses(dir.string()), 0);
  // Tracks 1, 2 and 3 are counted, 4 is absent, so 5 is not reached and the result is 3 although
  // four numbered files exist.
  for (int n : {1, 2, 3, 5}) std::ofstream(dir / ("Track_" + std::to_string(n) + ".json")) << "{}";
  std::ofstream(dir / "Track_Multiplayer_1.json") << "{}";
  EXPECT_EQ(MaximumLevelManager::CountShippedCourses(dir.string()), 3);
  std::filesystem::remove_all(dir);
  EXPECT_GE(MaximumLevelManager::CountShippedCourses(Application::assetDir() + "/courses"), 60);
}

}  // namespace
}  // namespace flowtest
