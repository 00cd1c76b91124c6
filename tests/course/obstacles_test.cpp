// Moving obstacles: each member's rule, measured on the transforms it moves.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "course/course_assembly.h"
#include "course/obstacles/bridge.h"
#include "course/obstacles/hanging_ball.h"
#include "course/obstacles/moving_platforms.h"
#include "course/obstacles/rotating_bridge.h"
#include "course/obstacles/spinners.h"
#include "platform/core/core.h"

using namespace game;

namespace {

qf::Transform* Child(qf::GameObject* parent, const char* name) {
  return qf::GameObject::Create(name, parent->transform())->transform();
}

TEST(Obstacles, RotatingObstacleTurnsAtTheDrawnWholeSpeed) {
  // SpeedMin = SpeedMax = 30: 30 or -30 degrees per second, the sign drawn from the seed.
  std::set<int> seen;
  for (int run = 0; run < 24; ++run) {
    qf::Engine engine;
    qf::GameObject* go = qf::GameObject::Create("Track_Rotating_Obstacle");
    qf::Transform* bar = Child(go, "Spinner");
    Rotating_Obstacle* ro = nullptr;
    qf::BuildBatch([&] {
      ro = go->AddComponent<Rotating_Obstacle>();
      ro->Obj = bar;
      ro->SpeedMin = ro->SpeedMax = 30;
      ro->Seed = static_cast<uint32_t>(run);
    });
    engine.RunSeconds(1.0f / 60.0f * 30);  // half a second
    ASSERT_TRUE(ro->Speed == 30 || ro->Speed == -30) << ro->Speed;
    seen.insert(ro->Speed);
    // Obj's yaw moved by -Speed * t; pitch and roll stay.
    float yaw = qf::Mathf::DeltaAngle(0.0f, bar->localEulerAngles().y);
    EXPECT_NEAR(yaw, -ro->Speed * 0.5f, 0.6f);
    EXPECT_NEAR(qf::Mathf::DeltaAngle(0.0f, bar->localEulerAngles().x), 0.0f, 1e-3f);
  }
  EXPECT_EQ(seen.size(), 2u);  // both directions occur
}

// A course's spinners turn the same on every load (in the game, in the validator and in the
// bot's scratch world alike), each within its own range.
TEST(Obstacles, RotatingObstacleSpeedIsTheCoursesOwn) {
  auto speeds = [] {
    qf::Engine engine;
    qf::GameObject* course = LoadCourse("Track_15");  // the level that brings the spinner
    EXPECT_NE(course, nullptr);
    engine.RunFrames(1);
    std::vector<int> out;
    for (auto* r : course->GetComponentsInChildren<Rotating_Obstacle>(true)) out.push_back(r->Speed);
    return out;
  };
  std::vector<int> first = speeds();
  ASSERT_FALSE(first.empty());
  for (int s : first) {
    EXPECT_GE(std::abs(s), 32);
    EXPECT_LE(std::abs(s), 51);
  }
  for (int run = 0; run < 3; ++run) EXPECT_EQ(speeds(), first);
  EXPECT_NE(CourseSeed("Track_40", 5), CourseSeed("Track_41", 5));
  EXPECT_NE(CourseSeed("Track_40", 5), CourseSeed("Track_40", 6));
}

TEST(Obstacles, BridgeStartsByClosingEvenWhenBuiltOpen) {
  qf::Engine engine;
  qf::GameObject* go = qf::GameObject::Create("Track_Bridge");
  qf::Transform* plank = Child(go, "Plank");
  qf::Transform* open = Child(go, "StateOpen");
  qf::Transform* closed = Child(go, "StateClose");
  open->SetLocalEulerAngles({0, 0, 70});
  plank->SetLocalEulerAngles({0, 0, 70});  // built open
  Bridge* b = nullptr;
  qf::BuildBatch([&] {
    b = go->AddComponent<Bridge>();
    b->Obj = plank;
    b->StateOpen = open;
    b->StateClose = closed;
    b->Speed = 100;
    b->DurationOpen = 1.0f;
    b->DurationClose = 2.0f;
  });
  engine.RunSeconds(0.5f);
  EXPECT_EQ(b->State, 0);
  EXPECT_LT(SignedLocalZ(plank), 70.0f);
  engine.RunSeconds(2.3f);  // 2.8 s: still heading for closed (DurationOpen + DurationClose = 3 s)
  EXPECT_EQ(b->State, 0);
  EXPECT_NEAR(SignedLocalZ(plank), 0.0f, 1e-3f);
  engine.RunSeconds(0.4f);  // 3.2 s: open
  EXPECT_EQ(b->State, 1);
  engine.RunSeconds(1.0f);  // 4.2 s: closed again after DurationOpen
  EXPECT_EQ(b->State, 0);
}

TEST(Obstacles, HangingBall2NeverPausesAndHangingBallSwitchesOnTheBeat) {
  qf::Engine engine;
  qf::GameObject* a = qf::GameObject::Create("pendulum2");
  qf::GameObject* b = qf::GameObject::Create("pendulum");
  HangingBall2* h2 = nullptr;
  HangingBall* h1 = nullptr;
  qf::BuildBatch([&] {
    h2 = a->AddComponent<HangingBall2>();
    h2->LeftRotation = -30;
    h2->RightRotation = 30;
    h2->Speed = 60;
    h1 = b->AddComponent<HangingBall>();
    h1->Delay = 1.0f;
  });
  float prev = 0.0f;
  int stillFrames = 0;
  for (int f = 0; f < 270; ++f) {
    engine.RunFrames(1);
    float z = SignedLocalZ(a->transform());
    if (std::fabs(z - prev) < 1e-4f) ++stillFrames;
    prev = z;
    EXPECT_LE(std::fabs(z), 30.0f + 1e-3f);
  }
  EXPECT_EQ(stillFrames, 0);  // it moves on every frame, also at the ends of its swing
  // 4.5 s: switched at 1, 2, 3 and 4 s (right, left, right, left).
  EXPECT_EQ(h1->TargetRotation, h1->LeftRotation);
  EXPECT_EQ(h1->Direction, 0);
  EXPECT_TRUE(h1->IsInvoking(&HangingBall::SwitchTarget));
}

TEST(Obstacles, RotatingBridgeRunsItsQuarterTurns) {
  qf::Engine engine;
  qf::GameObject* go = qf::GameObject::Create("Track_RotatingBridge");
  qf::Transform* plank = Child(go, "Bridge");
  RotatingBridge* rb = nullptr;
  qf::BuildBatch([&] {
    rb = go->AddComponent<RotatingBridge>();
    rb->Bridge = plank;
    rb->Delay = 2.0f;
    rb->Speed = 1000.0f;  // arrives at once, so the yaw reads the sequence
  });
  struct Step {
    float at, target;
  } steps[] = {{0.25f, 90}, {0.75f, 180}, {2.25f, 180}, {2.75f, 270}, {3.25f, 360}, {5.0f, 360}, {5.25f, 90}};
  float now = 0;
  for (const Step& s : steps) {
    engine.RunSeconds(s.at - now);
    now = s.at;
    EXPECT_FLOAT_EQ(rb->TargetRot, s.target) << s.at;
    EXPECT_NEAR(qf::Mathf::DeltaAngle(plank->localEulerAngles().y, s.target), 0.0f, 0.01f) << s.at;
  }
}

TEST(Obstacles, MovingPlatformsPartOneWayThenTheOther) {
  qf::Engine engine;
  qf::GameObject* go = qf::GameObject::Create("Track_MovingPlatforms");
  qf::Transform* p1 = Child(go, "Platform1");
  qf::Transform* p2 = Child(go, "Platform2");
  qf::BuildBatch([&] {
    auto* mp = go->AddComponent<MovingPlatforms>();
    mp->Platform1 = p1;
    mp->Platform2 = p2;
    mp->X_Left = -1;
    mp->X_Right = 1;
    mp->Speed = 10;
    mp->DelayDefault = 1;
    mp->DelayState = 1;
  });
  struct Phase {
    float until, x1, x2;
  } phases[] = {{0.9f, 0, 0}, {1.9f, -1, 1}, {2.9f, 0, 0}, {3.9f, 1, -1}, {4.9f, 0, 0}, {5.9f, -1, 1}};
  float now = 0;
  for (const Phase& ph : phases) {
    engine.RunSeconds(ph.until - now);
    now = ph.until;
    EXPECT_NEAR(p1->localPosition.x, ph.x1, 1e-4f) << ph.until;
    EXPECT_NEAR(p2->localPosition.x, ph.x2, 1e-4f) << ph.until;
  }
}

}  // namespace
