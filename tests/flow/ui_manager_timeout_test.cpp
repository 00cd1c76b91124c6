// The time trial running out in the real course scene: the ball goes back and the failure shows once.
#include <gtest/gtest.h>

#include "gameplay/ball_container.h"
#include "gameplay/input_control.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "scenes/course_scene.h"
#include "scenes/scenes.h"
#include "tests/flow/ui_manager_fixture.h"

using namespace qf;
using namespace game;

namespace {

TEST(TimeTrialTimeout, BallGoesBackAndTheFailureShowsOnce) {
  PlayerPrefs::UseMemoryStore();
  // About the clock running out, not the tips (course_tips_test walks those): they are marked seen.
  for (const char* k : {kFirstControls, kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsButtonsH, kInstructionsButtonsV,
                        kInstructionsShoot, kPowerUpInstructions})
    PlayerPrefs::SetInt(k, 1);
  PlayerPrefs::SetInt(kSelectedLevel, 2);
  PlayerPrefs::SetInt(kGameMode, 1);
  auto log = std::make_shared<uitest::EventLog>();
  Analytics::SetSink(log);
  Engine engine;
  engine.AddSystem<PhysicsWorld>();
  RegisterScenes();
  SceneManager::LoadScene(kCourseSceneIndex);
  engine.RunSeconds(3.0f);

  GameObject* camUi = GameObject::FindWithTag("Cam_UI");
  ASSERT_TRUE(camUi);
  auto* um = camUi->GetComponent<UI_Manager>();
  auto* ic = camUi->GetComponent<Input_Control>();
  ASSERT_TRUE(um && ic && ic->BallR && ic->Ball);
  EXPECT_GT(um->T_Remaining, 10.0f) << "the course's time budget";
  Vector3 rest = ic->Ball->position();
  ic->Last_Position = rest;

  // The ball is on its way somewhere when the clock runs out.
  um->T_Remaining = 0.25f;
  um->StartTime = true;
  ic->BallR->SetVelocity(Vector3(0.0f, 0.0f, 1.5f));
  engine.RunSeconds(1.0f);
  EXPECT_EQ(um->ScreenType, UI_Manager::Screen_Type::LevelFail);
  EXPECT_TRUE(um->Panel_Level_Failed->activeSelf());
  EXPECT_FALSE(um->StartTime);
  EXPECT_TRUE(ic->IsCompleted);
  EXPECT_TRUE(ic->BallR->isKinematic());
  EXPECT_LT(Vec3::Distance(ic->Ball->position(), rest), 0.01f) << "back where it last rested";

  // The shot controller reporting the end of the last shot changes nothing.
  um->Open_Panel_Level_Failed(1, true);
  engine.RunSeconds(2.0f);
  EXPECT_EQ(log->Count("Level_Result_TimeTrial", "Level_Fail", "Level_02"), 1);
  EXPECT_EQ(um->T_Shots_Left->text, "Time Left : 00 : 00 : 00");
  Analytics::SetSink(nullptr);
}

}  // namespace
