// A small course for the shot tests: a flat floor, the player's ball resting on it, the aim pivot
// and BallVector, and "Cam_UI" with the level manager and the shot controller wired as the course
// scene wires them (power sliders and readouts included). Preferences live in memory.
#pragma once

#include <functional>

#include "camera/ball_follow.h"
#include "course/course_units.h"
#include "flow/ui_manager.h"
#include "gameplay/ball_fall_control.h"
#include "gameplay/ball_template.h"
#include "gameplay/ball_vector.h"
#include "gameplay/input_control.h"
#include "platform/core/core.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "playerdata/player_keys.h"
#include "rewards/ad_rewarded.h"
#include "tutorial/instruction_manager.h"

namespace game::testing {

// Creates a playable course in code and offers the strikes that the tests use. The options are
// written to preferences first, then the scene is built and wired in one batch, the caller's extra
// objects are added at its end, and one frame runs before the ball settles. The raw pointers in
// ShotRig refer to objects living in its engine, so they must not be used after the rig is gone. A
// test then aims and shoots with Strike, or with StrikeAndWait when it needs the judged result.
struct RigOptions {
  int gameType = 0;
  int gameMode = 0;
  int level = 3;
  int maxHits = 5;
  int maxTime = 60;
  int inputType = 0;  // buttons
  int controlSide = 1;
  bool settle = true;  // run until the ball rests
};

// Must run before the scene is built, because mode, level and input type are taken from
// preferences when the components start. The memory store keeps the tests away from a player's
// saved data.
inline void SetPrefs(const RigOptions& o) {
  qf::PlayerPrefs::UseMemoryStore();
  qf::PlayerPrefs::SetInt(kGameType, o.gameType);
  qf::PlayerPrefs::SetInt(kGameMode, o.gameMode);
  qf::PlayerPrefs::SetInt(kSelectedLevel, o.level);
  qf::PlayerPrefs::SetInt(kInputType, o.inputType);
  qf::PlayerPrefs::SetInt(kControlSide, o.controlSide);
  qf::PlayerPrefs::SetInt(kFirstControls, 1);
  qf::PlayerPrefs::SetInt(kInstructionsShoot, 1);
}

class ShotRig {
 public:
  qf::Engine engine;
  qf::PhysicsWorld* world = nullptr;
  qf::GameObject* ball = nullptr;
  qf::Rigidbody* rb = nullptr;
  Ball_Fall_Control* fall = nullptr;
  qf::Transform* pivot = nullptr;
  qf::Transform* ballVector = nullptr;
  qf::GameObject* camUi = nullptr;
  UI_Manager* um = nullptr;
  Input_Control* ic = nullptr;
  Instruction_Manager* im = nullptr;
  Ad_Rewarded* ads = nullptr;
  qf::Slider* left = nullptr;
  qf::Slider* right = nullptr;
  qf::Text* readLeft = nullptr;
  qf::Text* readRight = nullptr;
  qf::GameObject* offer = nullptr;
  qf::GameObject* buttonsH = nullptr;
  qf::GameObject* buttonsV = nullptr;

  explicit ShotRig(const RigOptions& o = {}, const std::function<void()>& extra = {}) {
    SetPrefs(o);
    world = engine.AddSystem<qf::PhysicsWorld>();
    // Everything is wired inside one batch, so components start with their references and the
    // level's budget already in place.
    qf::BuildBatch([&] {
      auto* floor = qf::GameObject::Create("Floor");
      floor->SetLayer(kWorldColliderLayer);
      auto* box = floor->AddComponent<qf::BoxCollider>();
      box->size = {60.0f, 1.0f, 60.0f};
      // The box is 1 high and centred at -0.5, which puts its top at y = 0; a ball whose centre is
      // at kBallRadius then just touches it.
      floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});

      auto* fd = qf::GameObject::Create("Fall_Detector");
      fd->SetTag("Fall_Detector");
      fd->transform()->SetPosition({0.0f, -3.0f, 0.0f});

      auto* p = qf::GameObject::Create("Ball_Follower");
      p->SetTag("Ball_Follow");
      pivot = p->transform();
      auto* bf = p->AddComponent<Ball_Follow>();
      auto* bv = qf::GameObject::Create("BallVector");
      ballVector = bv->transform();
      bv->AddComponent<Ball_Vector>()->Pivot = pivot;

      camUi = qf::GameObject::Create("Cam_UI");
      camUi->SetTag("Cam_UI");
      um = camUi->AddComponent<UI_Manager>();
      ic = camUi->AddComponent<Input_Control>();
      im = camUi->AddComponent<Instruction_Manager>();
      // Set before the level manager starts, since the shots and the time are worked out from it:
      // 5 hits give 4 fixed shots.
      um->LD = {o.maxHits, o.maxTime};
      um->IC = ic;

      auto slider = [](const char* name) { return qf::GameObject::Create(name)->AddComponent<qf::Slider>(); };
      left = slider("SliderLeft");
      right = slider("SliderRight");
      readLeft = qf::GameObject::Create("ReadLeft")->AddComponent<qf::Text>();
      readRight = qf::GameObject::Create("ReadRight")->AddComponent<qf::Text>();
      offer = qf::GameObject::Create("ExtraShotsPrompt");
      // Starts hidden, so a test that finds it active knows the controller opened it.
      offer->SetActive(false);
      buttonsH = qf::GameObject::Create("ButtonsHorizontal");
      buttonsV = qf::GameObject::Create("ButtonsVertical");

      ic->Ball_Follower = pivot;
      ic->BallVector = ballVector;
      ic->UM = um;
      ic->SliderLeft = left;
      ic->SliderRight = right;
      ic->T_SliderLeft = readLeft;
      ic->T_SliderRight = readRight;
      ic->ExtraShotsPrompt = offer;
      ic->ButtonsHorizontal = buttonsH;
      ic->ButtonsVertical = buttonsV;
      ic->MinForce = 0.3f;
      ic->MaxForce = 9.0f;
      ic->UpAngle = 20.0f;
      ic->UpSpeed = 30.0f;
      // Both sliders report to the same handler, whichever is live. The listener holds a Ref and
      // tests it, so a slider that changes after the controller is destroyed does nothing.
      for (qf::Slider* s : {left, right})
        s->onValueChanged.AddListener([ref = qf::Ref<Input_Control>(ic)](float) {
          if (ref) ref->OnSliderChange();
        });

      ads = qf::GameObject::Create("Ad_Rewarded")->AddComponent<Ad_Rewarded>();

      ball = BuildPlayerBall();
      ball->transform()->SetPosition({0.0f, kBallRadius, 0.0f});
      rb = ball->GetComponent<qf::Rigidbody>();
      fall = ball->GetComponent<Ball_Fall_Control>();
      bf->Target_Ball = ball->transform();
      ic->Ball = ball->transform();
      ic->BallR = rb;
      fall->IC = ic;
      fall->UM = um;
      // Runs last but still in the batch, so added objects start together with the course and can
      // be found by it. The caller's rig variable is not ready yet, so the callback must not use
      // it.
      if (extra) extra();
    });
    engine.RunFrames(1);
    // Without settling, the ball may still be awake, and a strike on a moving ball is ignored.
    if (o.settle) Settle();
  }

  // Runs until the ball's body sleeps (false if it does not within the time).
  bool Settle(float maxSeconds = 5.0f) {
    return engine.RunUntil([this] { return rb->IsSleeping(); }, maxSeconds);
  }

  // Aims along yaw, sets the live slider and presses the strike, as a player would.
  void Strike(float yaw, float power) {
    // Replaces the yaw and keeps pitch and roll, so a tilt set earlier by a test survives the
    // strike.
    qf::Vector3 e = pivot->eulerAngles();
    pivot->SetEulerAngles({e.x, yaw, e.z});
    // The controller chooses which slider is live, so the strike works for either control side.
    ic->LiveSlider()->SetValue(power);
    // The frame between aiming and pressing lets per-frame updates pick up the new yaw and power.
    engine.RunFrames(1);
    ic->On_Shoot_Click();
  }

  // Strikes and runs until the shot has been checked (the ball rested and Do_Check cleared).
  bool StrikeAndWait(float yaw, float power, float maxSeconds = 20.0f) {
    Strike(yaw, power);
    // A refused strike leaves Do_Check false, so this also returns true when no shot was made.
    // Tests that need a real shot must check the ball or the count as well.
    return engine.RunUntil([this] { return !ic->Do_Check; }, maxSeconds);
  }
};

}  // namespace game::testing
