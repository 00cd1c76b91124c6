// The play screen answers real touches: the zoom button and the power slider (a drag up and a
// release strikes) receive fingers through the input and interface systems, as a player's would.
#include <gtest/gtest.h>

#include "flow/ui_manager.h"
#include "gameplay/input_control.h"
#include "platform/core/core.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"
#include "playerdata/player_keys.h"
#include "scenes/course_scene.h"
#include "scenes/scenes.h"

namespace game {
namespace {
using namespace qf;

// Plays one tap and one drag on a loaded level by feeding simulated touches to the input system
// and running frames between them, then reads the effect from the game's own components. Touch
// positions come from the controls' world corners, so the test follows the layout; here the middle
// is the average of the opposite corners 0 and 2.
Vector2 Centre(GameObject* go) {
  auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
  return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

TEST(CourseTouch, ZoomButtonAndPowerSliderTakeFingers) {
  PlayerPrefs::UseMemoryStore();
  PlayerPrefs::SetInt(kSelectedLevel, 2);
  PlayerPrefs::SetInt(kInputType, 1);
  PlayerPrefs::SetInt(kControlSide, 1);
  PlayerPrefs::SetInt(kFirstControls, 1);
  // The tips are marked as seen because a showing tip blocks the controls it does not teach.
  PlayerPrefs::SetInt(kInstructionsShoot, 1);
  PlayerPrefs::SetInt(kInstructionsSwipeH, 1);
  PlayerPrefs::SetInt(kInstructionsSwipeV, 1);
  Engine engine;
  auto* input = engine.AddSystem<InputSystem>();
  engine.AddSystem<UiSystem>();
  engine.AddSystem<PhysicsWorld>();
  RegisterScenes();
  SceneManager::LoadScene(kCourseSceneIndex);
  engine.RunSeconds(4.0f);

  GameObject* camUi = GameObject::FindWithTag("Cam_UI");
  ASSERT_TRUE(camUi);
  auto* ic = camUi->GetComponent<Input_Control>();
  auto* um = camUi->GetComponent<UI_Manager>();
  ASSERT_TRUE(ic && um);

  GameObject* zoom = GameObject::Find("Zoom");
  ASSERT_TRUE(zoom);
  int before = ic->CurrentZoom;
  Vector2 z = Centre(zoom);
  input->SimulateTouchBegin(1, z);
  engine.RunFrames(2);
  // The finger stays down for two frames first, so the press is processed before the release.
  input->SimulateTouchEnd(1);
  engine.RunFrames(2);
  EXPECT_NE(ic->CurrentZoom, before) << "a tap on the zoom button reaches it";

  Slider* live = ic->LiveSlider();
  ASSERT_TRUE(live);
  auto c = live->GetComponent<RectTransform>()->GetWorldCorners();
  // Corners 0 and 3 are the bottom ones; 4 units up puts the finger just inside the slider's edge.
  // For a slider from y 100 to 500 the drag runs from 104 to 340.
  Vector2 bottom{(c[0].x + c[3].x) * 0.5f, c[0].y + 4.0f};
  Vector2 up{bottom.x, c[0].y + (c[1].y - c[0].y) * 0.6f};
  int shotsBefore = um->ShotsRequired;
  input->SimulateTouchBegin(2, bottom);
  engine.RunFrames(2);
  // Moves in ten equal steps, a frame each, so the slider sees a drag and not a jump; the last
  // step lands exactly on the target.
  for (int i = 1; i <= 10; ++i) {
    input->SimulateTouchMove(2, bottom + (up - bottom) * (i / 10.0f));
    engine.RunFrames(1);
  }
  // Read while the finger is still down, since letting go strikes.
  EXPECT_GT(live->value(), 0.2f) << "dragging the power slider up raises the power";
  input->SimulateTouchEnd(2);
  engine.RunFrames(3);
  EXPECT_EQ(um->ShotsRequired, shotsBefore + 1) << "letting go of the power slider strikes";
}

}  // namespace
}  // namespace game
