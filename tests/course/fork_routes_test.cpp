// A fork course is holeable by either way round its island: the course bot, playing through the
// real controls along a walkthrough path that takes one way, holes the course and its ball is
// seen beside the island on that side only.
#include <gtest/gtest.h>

#include <filesystem>

#include "course/course_assembly.h"
#include "course/course_file.h"
#include "course/piece_catalog.h"
#include "platform/core/application.h"
#include "platform/core/core.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"
#include "scenes/course_scene.h"
#include "scenes/scenes.h"
#include "tools/bot/course_bot.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using namespace qf;

// Notes on which side of the island the player's ball passes (x in the fork's frame while the
// ball is level with the island).
class Route_Watch : public Component {
 public:
  Vector3 forkAt{0.0f};
  bool left = false, right = false;
  void Update() override {
    GameObject* ball = GameObject::FindWithTag("Ball_1");
    if (!ball) return;
    Vector3 p = ball->transform()->position() - forkAt;
    if (p.z < 3.6f || p.z > 8.4f) return;
    if (p.x < -2.2f) left = true;
    if (p.x > 2.2f) right = true;
  }
};

struct Route {
  const char* name;
  float side;  // -1 left, +1 right
};

TEST(ForkCourse, IsHoleableByEitherWayRoundTheIsland) {
  CourseData base;
  std::string error;
  const fs::path fixture = fs::absolute(Application::assetDir()).parent_path() / "tests/course/fixtures/Track_903.json";
  ASSERT_TRUE(ReadCourseFile(fixture.string(), &base, &error)) << error;
  size_t fork = 0;
  while (fork < base.pieces.size() && base.pieces[fork].templateName != Pieces::Fork) ++fork;
  ASSERT_LT(fork, base.pieces.size()) << "the fixture has a fork";
  const Vector3 forkAt = base.pieces[fork].position;

  for (Route route : {Route{"left", -1.0f}, Route{"right", 1.0f}}) {
    // The same course, its path round the island on this side.
    CourseData course = base;
    course.name = "Track_7";
    course.path.clear();
    for (size_t i = 0; i < course.pieces.size(); ++i) {
      course.path.push_back(course.pieces[i].position + Vector3(0, 2, 0));
      if (i == fork)
        for (float z : {3.0f, 9.0f}) course.path.push_back(forkAt + Vector3(3.7f * route.side, 2, z));
    }
    PlayerPrefs::UseMemoryStore();
    PlayerPrefs::SetInt(kGameType, 0);
    PlayerPrefs::SetInt(kGameMode, 0);
    // A returning player: the first-time tips are behind them (the tips have tests of their own).
    for (const char* k : {kFirstControls, kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsButtonsH,
                          kInstructionsButtonsV, kInstructionsShoot, kPowerUpInstructions})
      PlayerPrefs::SetInt(k, 1);
    PlayerPrefs::SetInt(kInputType, 1);
    PlayerPrefs::SetInt(kControlSide, 1);
    PlayerPrefs::SetInt(kSelectedLevel, 7);
    Engine engine;
    engine.AddSystem<PhysicsWorld>();
    RegisterScenes();
    Resources::Register(course.name, [course] { return BuildCourse(course); });
    SceneManager::LoadScene(kCourseSceneIndex);
    engine.RunFrames(1);
    Course_Bot* bot = nullptr;
    Route_Watch* watch = nullptr;
    BuildBatch([&] {
      bot = GameObject::Create("Course_Bot")->AddComponent<Course_Bot>();
      bot->Print = false;
      watch = GameObject::Create("Route_Watch")->AddComponent<Route_Watch>();
      watch->forkAt = forkAt;
    });
    Ref<Course_Bot> b(bot);
    Ref<Route_Watch> w(watch);
    ASSERT_TRUE(engine.RunUntil([&] { return !b || b->done(); }, 240.0f)) << route.name;
    ASSERT_TRUE(b && w);
    EXPECT_TRUE(b->report().holed) << route.name << ": " << b->report().note;
    EXPECT_EQ(w->left, route.side < 0) << route.name;
    EXPECT_EQ(w->right, route.side > 0) << route.name;
  }
}

}  // namespace
}  // namespace game
