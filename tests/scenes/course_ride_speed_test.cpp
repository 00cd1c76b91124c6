// The ride's speed button: the level's base speed, and presses in the real course scene that
// cycle the ride through its three speeds without skipping it or moving the camera along.
#include <gtest/gtest.h>

#include "camera/check_cam_path.h"
#include "platform/core/core.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/player_prefs.h"
#include "platform/spline/spline_animator.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "playerdata/player_keys.h"
#include "scenes/course_scene.h"
#include "scenes/scenes.h"
#include "tutorial/walkthrough_speed_controller.h"

namespace game {
namespace {
using namespace qf;

TEST(RideSpeed, BaseSpeedFollowsTheLevel) {
  struct Case {
    int level;
    float speed;
  };
  for (Case c : {Case{1, 0.10013f}, Case{2, 0.15f}, Case{3, 0.10039f}, Case{100, 0.113f}})
    EXPECT_NEAR(Walkthrough_Speed_Controller::BaseSpeed(c.level), c.speed, 1e-6f) << "level " << c.level;
}

TEST(RideSpeed, PressesCycleTheRideThroughItsSpeeds) {
  // About the ride, not the tips: they are marked seen.
  PlayerPrefs::UseMemoryStore();
  PlayerPrefs::SetInt(kSelectedLevel, 4);  // a course whose hole cannot be seen from the tee
  for (const char* k : {kFirstControls, kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsShoot}) PlayerPrefs::SetInt(k, 1);
  Engine engine;
  auto* input = engine.AddSystem<InputSystem>();
  engine.AddSystem<UiSystem>();
  engine.AddSystem<PhysicsWorld>();
  RegisterScenes();
  SceneManager::LoadScene(kCourseSceneIndex);
  engine.RunFrames(3);
  auto* path = engine.FindObjectOfType<Check_Cam_Path>(true);
  auto* wsc = engine.FindObjectOfType<Walkthrough_Speed_Controller>(true);
  ASSERT_TRUE(path && wsc);
  engine.RunSeconds(0.2f);
  path->Enable_Walkthrough();  // the loading screen closes
  engine.RunFrames(2);
  ASSERT_TRUE(path->riding());
  auto* sa = path->GetComponent<SplineAnimator>();
  const float base = Walkthrough_Speed_Controller::BaseSpeed(4);
  EXPECT_EQ(wsc->TxtSpeed->text, "Speed : x2");
  EXPECT_NEAR(sa->speed, base, 1e-6f) << "the ride starts at the normal speed";

  GameObject* button = GameObject::Find("Canvas_Ride")->transform()->Find("Speed")->gameObject();
  int finger = 1;
  struct Step {
    const char* label;
    float factor;
  };
  for (Step s : {Step{"Speed : x3", 1.5f}, Step{"Speed : x1", 0.5f}, Step{"Speed : x2", 1.0f}}) {
    SCOPED_TRACE(s.label);
    float along = sa->passedTime;
    auto c = button->GetComponent<RectTransform>()->GetWorldCorners();
    input->SimulateTouchBegin(finger, {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f});
    engine.RunFrames(1);
    input->SimulateTouchEnd(finger++);
    engine.RunFrames(1);
    EXPECT_EQ(wsc->TxtSpeed->text, s.label);
    EXPECT_NEAR(sa->speed, base * s.factor, 1e-6f);
    EXPECT_TRUE(path->riding()) << "the speed button does not skip the ride";
    EXPECT_NEAR(sa->passedTime, along, base * 1.5f * 0.05f) << "the camera stays where it was on the path";
  }
}

}  // namespace
}  // namespace game
