// Course camera: the field of view a level opens at, the first-time control choice, the pivot's
// follow modes, and scenery that fades only while the player aims.
#include <gtest/gtest.h>

#include "camera/ball_follow.h"
#include "camera/blocking_objects_new.h"
#include "camera/blocking_prevention.h"
#include "camera/blocking_properties.h"
#include "camera/camera_animation.h"
#include "flow/ui_manager.h"
#include "gameplay/input_control.h"
#include "platform/core/core.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "playerdata/player_keys.h"
#include "tutorial/instruction_manager.h"

namespace game {
namespace {
using namespace qf;

// Fixture with a camera, a pivot holding the camera target, and one UI object carrying the
// managers. The raw pointers lead to objects built under engine, so use them only while the
// Opening lives.
struct Opening {
  Engine engine;
  Camera* cam = nullptr;
  Camera_Animation* ca = nullptr;
  Input_Control* ic = nullptr;
  UI_Manager* um = nullptr;
  Transform* pivot = nullptr;
  Transform* target = nullptr;

  // The preferences are written before any component exists, so whatever the components read while
  // starting already matches the arguments. Selecting the memory store has to come first, or the
  // writes below would go to the ordinary store.
  Opening(int level, int firstControls) {
    PlayerPrefs::UseMemoryStore();
    PlayerPrefs::SetInt(kSelectedLevel, level);
    PlayerPrefs::SetInt(kFirstControls, firstControls);
    PlayerPrefs::SetInt(kInputType, 0);
    engine.AddSystem<PhysicsWorld>();
    BuildBatch([&] {
      GameObject* c = GameObject::Create("Main Camera");
      c->SetTag("MainCamera");
      cam = c->AddComponent<Camera>();
      // Neither expected result (55 or 60) equals this value, so a camera left untouched fails the
      // field of view test.
      cam->fieldOfView = 70.0f;
      GameObject* p = GameObject::Create("Ball_Follower");
      p->SetTag("Ball_Follow");
      pivot = p->transform();
      GameObject* t = GameObject::Create("Cam_Target", pivot);
      t->SetTag("Cam_Target");
      t->transform()->localPosition = {0.0f, 1.5f, -2.5f};
      target = t->transform();
      GameObject* ui = GameObject::Create("Cam_UI");
      ui->SetTag("Cam_UI");
      um = ui->AddComponent<UI_Manager>();
      ic = ui->AddComponent<Input_Control>();
      ui->AddComponent<Instruction_Manager>();
      ca = ui->AddComponent<Camera_Animation>();
      ic->FOV_x1 = 55.0f;
      ic->UM = um;
      um->IC = ic;
    });
    // The frames let the components start before a test calls into them.
    engine.RunFrames(2);
  }
};

TEST(CameraOpening, LevelOneKeepsItsFieldOfViewOthersOpenAtSixty) {
  Opening one(1, 1);
  // Checked before the second Opening is built, because both share the static PlayerPrefs and the
  // second one overwrites the selected level.
  EXPECT_FLOAT_EQ(one.cam->fieldOfView, 55.0f) << "level 1 takes the zoom step at once";
  Opening two(2, 1);
  EXPECT_FLOAT_EQ(two.cam->fieldOfView, 60.0f);
}

TEST(CameraOpening, PutsTheCameraOnThePivotAndFadesBack) {
  Opening o(2, 1);
  // As the loading screen's close does it (Check_Cam_Path.Enable_Walkthrough).
  o.ca->Enable_Fade_In();
  o.ca->Start_Animation();
  EXPECT_EQ(o.cam->transform()->parent(), o.pivot);
  EXPECT_EQ(o.cam->transform()->localPosition, o.target->localPosition);
  // Runs past the end of the fade, since both checks below are about the state after it.
  o.engine.RunSeconds(2.2f);
  EXPECT_FALSE(o.ca->isFadeStarted);
  EXPECT_FALSE(o.ca->enabled()) << "the opening switches itself off";
}

// The fixture stores input type 0, so the 1 found afterwards was written by the opening. The
// stored choice and the live Input_Control are both checked, as they must agree.
TEST(CameraOpening, FirstTimePlayerGetsSwipeControls) {
  Opening o(1, 0);
  o.ca->Start_Animation();
  EXPECT_EQ(PlayerPrefs::GetInt(kFirstControls, 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(kInputType, 0), 1);
  EXPECT_EQ(o.ic->inputType, Input_Control::Input_Type::Swipe);
}

// One frame lasts 1/60 s and the ball starts 1 unit away. At speed 6, MoveTowards covers 6/60 =
// 0.1 and leaves 0.9; Lerp covers the fraction 6 × 0.15 / 60 = 0.015 of the gap and leaves 0.985;
// Sudden leaves nothing.
TEST(BallFollow, FollowsSuddenlyAtASpeedOrByBlending) {
  struct Case {
    Ball_Follow::Propogation mode;
    float after;  // distance to the ball after one frame, starting 1 unit away
  } cases[] = {{Ball_Follow::Propogation::Sudden, 0.0f},
               {Ball_Follow::Propogation::MoveTowards, 1.0f - 6.0f / 60.0f},
               {Ball_Follow::Propogation::Lerp, 1.0f - 6.0f * 0.15f / 60.0f}};
  for (const Case& c : cases) {
    Engine engine;
    Ball_Follow* bf = nullptr;
    Transform* ball = nullptr;
    BuildBatch([&] {
      bf = GameObject::Create("Pivot")->AddComponent<Ball_Follow>();
      bf->Speed = 6.0f;
      bf->PropogationType = c.mode;
      ball = GameObject::Create("Ball")->transform();
      ball->SetPosition({1.0f, 0.0f, 0.0f});
      bf->Target_Ball = ball;
    });
    engine.RunFrames(1);
    EXPECT_NEAR(Vec3::Distance(bf->transform()->position(), ball->position()), c.after, 1e-4f) << static_cast<int>(c.mode);
  }
}

// A trigger volume and a wall that overlap from the start, as neither is given a position. The
// see-through look comes from the BlockingProperties on the camera object, which the tests read
// back instead of repeating its values.
struct Occlusion {
  Engine engine;
  Blocking_Prevention* bp = nullptr;
  Transform* volume = nullptr;
  MeshRenderer* wallRenderer = nullptr;
  BlockingProperties* props = nullptr;
  Color wallColour = Color::Hex(0xB03A2E);

  Occlusion() {
    engine.AddSystem<PhysicsWorld>();
    BuildBatch([&] {
      GameObject* cam = GameObject::Create("Main Camera");
      cam->SetTag("MainCamera");
      props = cam->AddComponent<BlockingProperties>();
      GameObject* v = GameObject::Create("SeeThrough_Volume");
      volume = v->transform();
      auto* box = v->AddComponent<BoxCollider>();
      box->isTrigger = true;
      box->size = {1.0f, 1.0f, 2.0f};
      v->AddComponent<Rigidbody>()->SetKinematic(true);
      bp = v->AddComponent<Blocking_Prevention>();
      GameObject* wall = GameObject::Create("Wall");
      wall->AddComponent<BoxCollider>()->size = {3.0f, 1.0f, 0.2f};
      wallRenderer = wall->AddComponent<MeshRenderer>();
      wallRenderer->materials = {Material::Make(wallColour)};
    });
  }
};

TEST(Occluders, FadeOnlyWhileAimingAndComeBackWhenTheyLeave) {
  Occlusion o;
  o.engine.RunSeconds(0.2f);
  EXPECT_EQ(o.wallRenderer->material()->mode, MaterialMode::Opaque) << "not faded while the ball rolls";
  EXPECT_FALSE(o.wallRenderer->GetComponent<BlockingObjects_New>());

  o.bp->IsActive = true;
  o.engine.RunSeconds(0.1f);
  // The material is held across the move below, so the last checks show that this same material
  // gets its mode and colour back.
  auto mat = o.wallRenderer->material();
  EXPECT_EQ(mat->mode, o.props->STrans);
  EXPECT_EQ(mat->color, o.props->CTrans);

  // At x = 20 the volume, half a unit to each side, is far clear of the wall, which ends at x =
  // 1.5.
  o.volume->SetPosition({20.0f, 0.0f, 0.0f});
  o.engine.RunSeconds(0.1f);
  EXPECT_EQ(mat->mode, MaterialMode::Opaque) << "its own look back";
  EXPECT_EQ(mat->color, o.wallColour) << "the see-through colour goes with it";
}

// The volume never moves here, so the fade has to work for an object that was already inside when
// IsActive was set, with no new entry to set it off. Clearing the flag then keeps the wall faded;
// in the test above its look returns once the volume has left it.
TEST(Occluders, ObjectInsideWhileOffFadesWhenFadingReturns) {
  Occlusion o;
  o.engine.RunSeconds(0.5f);
  o.bp->IsActive = true;
  o.engine.RunSeconds(0.03f);
  EXPECT_EQ(o.wallRenderer->material()->mode, o.props->STrans);
  o.bp->IsActive = false;
  o.engine.RunSeconds(0.1f);
  EXPECT_EQ(o.wallRenderer->material()->mode, o.props->STrans) << "switching off alone does not restore";
}

}  // namespace
}  // namespace game
