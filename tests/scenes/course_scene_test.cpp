// The course scene as built in code, and whole levels played by the course bot.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "camera/blocking_prevention.h"
#include "course/enable_track.h"
#include "flow/ui_manager.h"
#include "gameplay/ball_container.h"
#include "tools/bot/course_bot.h"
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

// Checks a course from three sides: the objects of the loaded scene, a level played by the bot,
// and the exit codes and table of the course tool run through the shell. Tests that drive an
// Engine themselves put the preferences in a memory store first, then add physics, register the
// scenes and load the course, so the level and control choices are in place before the scene is
// built. The tool tests start separate processes and see only their status and output.
TEST(CourseScene, OpensLevelOneReadyToPlay) {
  PlayerPrefs::UseMemoryStore();
  PlayerPrefs::SetInt(kSelectedLevel, 1);
  Engine engine;
  engine.AddSystem<PhysicsWorld>();
  RegisterScenes();
  SceneManager::LoadScene(kCourseSceneIndex);
  // The checks below describe a settled scene: the ball must have come to rest and the opening
  // must have ended, which takes some game time after the load.
  engine.RunSeconds(3.0f);

  GameObject* camUi = GameObject::FindWithTag("Cam_UI");
  ASSERT_TRUE(camUi);
  auto* um = camUi->GetComponent<UI_Manager>();
  auto* ic = camUi->GetComponent<Input_Control>();
  ASSERT_TRUE(um && ic);
  EXPECT_GT(um->LD.Max_Hits, 1) << "the course's details reached the level manager";
  // One shot counts as taken before any strike: a limit of 6 must show 5 left here. The check
  // above keeps this from passing with nothing left.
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
  // The upper bound matches Shots_Left at the opening: with a limit of 6, one to five strikes
  // pass.
  EXPECT_LE(r.report.strikes, r.maxHits - 1);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. The strike count is left open because it may vary within the range above.
  EXPECT_EQ(r.report.Json().rfind("{\"level\":1,\"holed\":true,\"strikes\":", 0), 0u) << r.report.Json();
}

// The game's clock stops after the first strike (as under a pause that never lifts): the ball
// never rests and no result comes, so only the bot's real-time watchdog can end the run.
TEST(CourseScene, BotReportsALevelThatDoesNotEnd) {
  PlayerPrefs::UseMemoryStore();
  // Past the first-time tips, as RunCourseBot does for a returning player.
  for (const char* k : {kFirstControls, kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsButtonsH, kInstructionsButtonsV,
                        kInstructionsShoot, kPowerUpInstructions})
    PlayerPrefs::SetInt(k, 1);
  PlayerPrefs::SetInt(kInputType, 1);
  PlayerPrefs::SetInt(kControlSide, 1);
  PlayerPrefs::SetInt(kSelectedLevel, 1);
  Engine engine;
  engine.AddSystem<PhysicsWorld>();
  RegisterScenes();
  SceneManager::LoadScene(kCourseSceneIndex);
  engine.RunFrames(1);
  Course_Bot* bot = GameObject::Create("Course_Bot")->AddComponent<Course_Bot>();
  bot->Print = false;
  Ref<Course_Bot> ref(bot);
  // Stops on done as well as on a strike, so a bot that gives up early fails at the next assertion
  // with its note instead of using up the 30 seconds.
  ASSERT_TRUE(engine.RunUntil([&] { return ref->report().strikes > 0 || ref->done(); }, 30.0f));
  ASSERT_FALSE(ref->done()) << ref->report().note;
  // Shortened only after the strike, so the opening and the first aim keep the default limit. Five
  // seconds also lie well inside the ten allowed below, so the watchdog has time to fire first.
  ref->StallSeconds = 5.0f;
  Time::SetTimeScale(0.0f);
  EXPECT_TRUE(engine.RunUntil([&] { return ref->done(); }, 10.0f));
  EXPECT_TRUE(ref->report().stalled);
  EXPECT_FALSE(ref->report().holed);
  EXPECT_NE(ref->report().note.find("stalled"), std::string::npos) << ref->report().note;
}

TEST(CourseScene, ValidateAcceptsAShippedCourseAndRejectsBadArguments) {
  std::string tool = QF_TOOL_QUILLFEN_COURSE;
  std::string course = Application::assetDir() + "/courses/Track_1.json";
  EXPECT_EQ(std::system((tool + " validate " + course + " > /dev/null 2>&1").c_str()), 0);
  EXPECT_NE(std::system((tool + " validate --bogus > /dev/null 2>&1").c_str()), 0);
  EXPECT_NE(std::system((tool + " validate /nonexistent/Track_5.json > /dev/null 2>&1").c_str()), 0);
  // Job counts that are zero, absent, not a number, negative or followed by a stray letter must
  // all be refused. The exit code sits in the second byte of the wait status, so exit 2 arrives as
  // 512 and 512 >> 8 is 2.
  for (const char* jobs : {"-j 0", "-j", "-jx", "--jobs=-3", "-j 2x"})
    EXPECT_EQ(std::system((tool + " validate " + jobs + " " + course + " > /dev/null 2>&1").c_str()) >> 8, 2) << jobs;
}

TEST(CourseScene, ValidateInParallelKeepsTheTableInCourseOrder) {
  std::string tool = QF_TOOL_QUILLFEN_COURSE;
  std::string dir = Application::assetDir() + "/courses/";
  // The missing file fails at once, so its result arrives before the others'.
  std::string cmd = tool + " validate -j 3 " + dir + "Track_2.json " + dir + "Track_1.json /nonexistent/Track_5.json 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // Closed only after the read loop has met the end of the output, so the tool is never cut off
  // while writing. One failed course among three still makes the exit code 1.
  int status = pclose(p);
  EXPECT_EQ(status >> 8, 1) << out;
  // A name that is not found gives npos, the largest size_t, so a missing Track_2 or Track_1 row
  // fails the order checks by itself. Only Track_5, the right-hand end of the chain, needs its own
  // assertion.
  size_t two = out.find("Track_2.json"), one = out.find("Track_1.json"), five = out.find("Track_5.json");
  ASSERT_NE(five, std::string::npos) << out;
  EXPECT_LT(two, one) << out;
  EXPECT_LT(one, five) << out;
  EXPECT_NE(out.find(" ok ", two), std::string::npos) << out;
  // Track_5 is the last row, so a FAIL found from there on cannot belong to the two courses before
  // it.
  EXPECT_NE(out.find("FAIL", five), std::string::npos) << out;
  EXPECT_NE(out.find("3 courses, 1 failed"), std::string::npos) << out;
}

}  // namespace
}  // namespace game
