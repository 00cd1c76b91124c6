// The course scene as built in code, and whole levels played by the course bot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "camera/blocking_prevention.h"
#include "course/enable_track.h"
#include "flow/ui_manager.h"
#include "gameplay/ball_container.h"
#include "tools/bot/course_run.h"
#include "gameplay/end_trigger.h"
#include "gameplay/input_control.h"
#include "gameplay/start_game.h"
#include "platform/core/core.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/slider.h"
#include "playerdata/player_keys.h"
#include "scenes/course_scene.h"
#include "scenes/scenes.h"

namespace game {
namespace {
using namespace qf;

TEST(CourseScene, OpensLevelOneReadyToPlay) {
  PlayerPrefs::UseMemoryStore();
  PlayerPrefs::SetInt(kSelectedLevel, 1);
  Engine engine;
  engine.AddSystem<PhysicsWorld>();
  RegisterScenes();
  SceneManager::LoadScene(kCourseSceneIndex);
  engine.RunSeconds(3.0f);

  GameObject* camUi = GameObject::FindWithTag("Cam_UI");
  ASSERT_TRUE(camUi);
  auto* um = camUi->GetComponent<UI_Manager>();
  auto* ic = camUi->GetComponent<Input_Control>();
  ASSERT_TRUE(um && ic);
  EXPECT_GT(um->LD.Max_Hits, 1) << "the course's details reached the level manager";
  EXPECT_EQ(um->Shots_Left, um->LD.Max_Hits - 1);

  GameObject* ball = Ball_Container::Ball.get();
  ASSERT_TRUE(ball);
  EXPECT_EQ(ball->tag(), "Ball_1");
  EXPECT_EQ(ic->BallR.get(), ball->GetComponent<Rigidbody>());
  EXPECT_TRUE(ic->BallR->IsSleeping()) << "the ball rests on the start";
  GameObject* start = GameObject::Find("startposition");
  ASSERT_TRUE(start);
  EXPECT_LT(Vec3::Distance(ball->transform()->position(), start->transform()->position()), 0.05f);

  Camera* cam = Camera::main();
  ASSERT_TRUE(cam);
  GameObject* pivot = GameObject::FindWithTag("Ball_Follow");
  ASSERT_TRUE(pivot);
  EXPECT_EQ(cam->transform()->parent(), pivot->transform()) << "the camera rides on the aim pivot";
  EXPECT_TRUE(GameObject::FindWithTag("Cam_Target"));
  EXPECT_TRUE(engine.FindObjectOfType<End_Trigger>()) << "the cup is armed";
  EXPECT_TRUE(GameObject::Find("Magnet_Hole")) << "with its capture volume";
  EXPECT_TRUE(engine.FindObjectOfType<Blocking_Prevention>()->IsActive) << "occluder fading on after the opening";
  EXPECT_TRUE(um->Panel_In_Game_UI->activeSelf());
  EXPECT_TRUE(um->Panel_Gizmos->activeSelf());
  EXPECT_TRUE(ic->LiveSlider()->gameObject()->activeInHierarchy());
}

TEST(CourseScene, BotHolesLevelOneThroughTheControls) {
  CourseRunOptions o;
  o.level = 1;
  o.registerScenes = RegisterScenes;
  CourseRunResult r = RunCourseBot(o);
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_TRUE(r.report.holed) << r.report.note;
  EXPECT_GE(r.report.strikes, 1);
  EXPECT_LE(r.report.strikes, r.maxHits - 1);
  EXPECT_EQ(r.report.Json().rfind("{\"level\":1,\"holed\":true,\"strikes\":", 0), 0u) << r.report.Json();
}

TEST(CourseScene, ValidateAcceptsAShippedCourseAndRejectsBadArguments) {
  std::string tool = QF_TOOL_QUILLFEN_COURSE;
  std::string course = Application::assetDir() + "/courses/Track_1.json";
  EXPECT_EQ(std::system((tool + " validate " + course + " > /dev/null 2>&1").c_str()), 0);
  EXPECT_NE(std::system((tool + " validate --bogus > /dev/null 2>&1").c_str()), 0);
  EXPECT_NE(std::system((tool + " validate /nonexistent/Track_5.json > /dev/null 2>&1").c_str()), 0);
}

}  // namespace
}  // namespace game
