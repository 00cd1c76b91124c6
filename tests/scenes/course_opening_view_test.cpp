// The first view of a course as a new player gets it: once the level has opened, the camera sees
// the ball clear of every wall (the tee's back wall stands right behind the ball) and no scenery is
// faded see-through.
#include <gtest/gtest.h>

#include <cstdlib>

#include "camera/ball_follow.h"
#include "camera/blocking_objects_new.h"
#include "course/course_units.h"
#include "flow/ui_manager.h"
#include "platform/core/core.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_facade.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"
#include "playerdata/player_keys.h"
#include "scenes/course_scene.h"
#include "scenes/scenes.h"
#include "scenes/startup_scene.h"

namespace game {
namespace {
using namespace qf;

class CourseOpeningView : public ::testing::TestWithParam<int> {};

TEST_P(CourseOpeningView, TheBallIsSeenClearOfTheTeesWalls) {
  // A new player's data, kept in memory; only the level chosen in the menu is set.
  PlayerPrefs::UseMemoryStore();
  PlayerPrefs::SetInt(kSelectedLevel, GetParam());
  Screen::SetSize(1280, 720);
  Engine engine;
  engine.AddSystem<InputSystem>();
  engine.AddSystem<UiSystem>();
  engine.AddSystem<PhysicsWorld>();
  BuildBatch([] { CreateTranslationManager(); });
  RegisterScenes();
  SceneManager::LoadScene(kCourseSceneIndex);
  UI_Manager* um = nullptr;
  ASSERT_TRUE(engine.RunUntil([&] {
    GameObject* camUi = GameObject::FindWithTag("Cam_UI");
    um = camUi ? camUi->GetComponent<UI_Manager>() : nullptr;
    return um && um->Panel_In_Game_UI && um->Panel_In_Game_UI->activeSelf();
  }, 15.0f));
  engine.RunSeconds(1.5f);  // the pivot has settled and the see-through volume has had its steps

  GameObject* ball = GameObject::FindWithTag("Ball_1");
  ASSERT_TRUE(ball && Camera::main());
  const Vector3 from = ball->transform()->position(), to = Camera::main()->transform()->position();
  const Vector3 dir = Vec3::Normalized(to - from);
  RaycastHit hit;
  EXPECT_FALSE(Physics::SphereCast(from + dir * 0.75f, 0.2f, dir, hit, Vec3::Distance(from, to) - 0.75f,
                                   1 << kWorldColliderLayer, QueryTriggerInteraction::Ignore))
      << "a wall stands between the camera and the ball";
  for (BlockingObjects_New* b : engine.FindObjectsOfType<BlockingObjects_New>())
    if (b->M) EXPECT_EQ(b->M->mode, b->Sh_Default) << b->gameObject()->name() << " is see-through in the first view";
}

INSTANTIATE_TEST_SUITE_P(Levels, CourseOpeningView, ::testing::Values(1, 2, 30, 60));

}  // namespace
}  // namespace game
