// Where is the hole: a course whose hole is out of sight from the tee opens, after the loading
// screen, with a ride along the course path that a tap skips; a straight course does not. During
// play, holding the view-hole button flies the camera over the hole and letting go brings it back.
#include <gtest/gtest.h>

#include "camera/check_cam_path.h"
#include "camera/hole_view.h"
#include "flow/ui_manager.h"
#include "platform/core/core.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "playerdata/player_keys.h"
#include "scenes/course_scene.h"
#include "scenes/scenes.h"

namespace game {
namespace {
using namespace qf;

struct Course {
  Engine engine;
  InputSystem* input = nullptr;
  Check_Cam_Path* path = nullptr;
  UI_Manager* um = nullptr;
  explicit Course(int level) {
    // About the opening and the camera, not the tips: they are marked seen.
    PlayerPrefs::UseMemoryStore();
    PlayerPrefs::SetInt(kSelectedLevel, level);
    for (const char* k : {kFirstControls, kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsButtonsH, kInstructionsButtonsV,
                          kInstructionsShoot, kPowerUpInstructions})
      PlayerPrefs::SetInt(k, 1);
    input = engine.AddSystem<InputSystem>();
    engine.AddSystem<UiSystem>();
    engine.AddSystem<PhysicsWorld>();
    RegisterScenes();
    SceneManager::LoadScene(kCourseSceneIndex);
    engine.RunFrames(3);
    path = engine.FindObjectOfType<Check_Cam_Path>(true);
    um = GameObject::FindWithTag("Cam_UI")->GetComponent<UI_Manager>();
  }
  void Tap(GameObject* go) {
    auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
    input->SimulateTouchBegin(1, {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f});
    engine.RunFrames(2);
    input->SimulateTouchEnd(1);
    engine.RunFrames(2);
  }
};

TEST(CourseRide, RidesOnlyWhereTheHoleIsOutOfSightAndATapSkipsIt) {
  struct Case {
    int level;
    bool rides;
  };
  for (Case c : {Case{1, false}, Case{2, false}, Case{4, true}}) {
    SCOPED_TRACE(c.level);
    Course course(c.level);
    ASSERT_TRUE(course.path);
    course.path->Enable_Walkthrough();  // the loading screen closes
    course.engine.RunFrames(2);
    EXPECT_EQ(course.path->riding(), c.rides);
    if (!c.rides) continue;
    GameObject* cam = GameObject::FindWithTag("MainCamera");
    EXPECT_EQ(cam->transform()->parent(), course.path->transform()) << "the camera rides the path";
    course.engine.RunSeconds(1.0f);
    GameObject* skip = GameObject::Find("Canvas_Ride");
    ASSERT_TRUE(skip);
    course.Tap(skip->transform()->Find("Skip")->gameObject());
    course.engine.RunSeconds(1.5f);
    EXPECT_FALSE(course.path->riding()) << "a tap skips the ride";
    EXPECT_NE(cam->transform()->parent(), course.path->transform());
    EXPECT_TRUE(course.um->Panel_In_Game_UI->activeSelf()) << "play begins";
  }
}

TEST(CourseRide, HoldingViewHoleLooksAtTheHoleAndLettingGoComesBack) {
  Course course(4);
  course.engine.RunSeconds(2.0f);
  GameObject* cam = GameObject::FindWithTag("MainCamera");
  Transform* hole = Hole_View::FindHole();
  ASSERT_TRUE(cam && hole);
  Vector3 home = cam->transform()->localPosition;
  float heightBefore = cam->transform()->position().y;
  GameObject* button = GameObject::Find("View_Hole");
  ASSERT_TRUE(button);
  auto c = button->GetComponent<RectTransform>()->GetWorldCorners();
  course.input->SimulateTouchBegin(2, {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f});
  course.engine.RunSeconds(1.0f);
  Vector3 toHole = Vec3::Normalized(hole->position() - cam->transform()->position());
  EXPECT_GT(Vec3::Dot(cam->transform()->forward(), toHole), 0.85f) << "held: the camera looks at the hole";
  EXPECT_GT(cam->transform()->position().y, heightBefore + 3.0f) << "from above";
  course.input->SimulateTouchEnd(2);
  course.engine.RunSeconds(1.0f);
  EXPECT_LT(Vec3::Distance(cam->transform()->localPosition, home), 0.01f) << "let go: back on the aim pivot";
}

}  // namespace
}  // namespace game
