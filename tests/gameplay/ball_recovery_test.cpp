// Ball recovery: a crawling ball is put to sleep after Checks x interval, a rocking one is not;
// a fallen ball returns to its last rest position, motionless, and is dynamic again 0.1 s later.
#include <gtest/gtest.h>

#include "platform/physics/physics_world.h"
#include "tests/gameplay/shot_rig.h"

namespace game::testing {
namespace {
using namespace qf;

// A ball drifting at a constant velocity in empty space: only the stillness rule can stop it.
struct Drift {
  Engine engine;
  Rigidbody* rb = nullptr;
  Ball_Fall_Control* fall = nullptr;

  explicit Drift(Vector3 velocity) {
    PlayerPrefs::UseMemoryStore();
    PhysicsSettings settings;
    settings.gravity = Vector3(0.0f);
    settings.sleepLinearThreshold = 0.0001f;  // keep the engine's own sleeping out of it
    engine.AddSystem<PhysicsWorld>(settings);
    BuildBatch([&] {
      GameObject* ball = BuildPlayerBall();
      rb = ball->GetComponent<Rigidbody>();
      rb->drag = 0.0f;
      rb->useGravity = false;
      fall = ball->GetComponent<Ball_Fall_Control>();
    });
    engine.RunFrames(1);
    rb->SetVelocity(velocity);
  }
};

TEST(BallStillness, CrawlingBallSleepsRockingBallDoesNot) {
  struct Case {
    Vector3 velocity;
    bool sleeps;
  } cases[] = {
      {{0.09f, 0.0f, 0.09f}, true},
      {{-0.09f, 0.0f, -0.09f}, true},
      {{0.11f, 0.0f, 0.0f}, false},
      {{0.0f, 0.0f, 0.11f}, false},
      {{0.0f, 0.02f, 0.0f}, false},  // rocking in a dip
      {{0.01f, -0.02f, 0.01f}, false},
  };
  for (const Case& c : cases) {
    Drift d(c.velocity);
    float due = d.fall->Checks * d.fall->interval;
    d.engine.RunSeconds(due - 0.15f);
    EXPECT_FALSE(d.rb->IsSleeping()) << "not before Checks x interval";
    d.engine.RunSeconds(0.35f);
    EXPECT_EQ(d.rb->IsSleeping(), c.sleeps) << c.velocity.x << "," << c.velocity.y << "," << c.velocity.z;
    if (!c.sleeps) {
      d.engine.RunSeconds(2.0f);
      EXPECT_FALSE(d.rb->IsSleeping());
    }
  }
}

TEST(BallFall, FallenBallComesBackMotionlessThenDynamic) {
  ShotRig rig;
  Vector3 rest = rig.ball->transform()->position();
  rig.engine.RunSeconds(1.1f);  // the controller takes its first rest position
  ASSERT_NEAR(Vec3::Distance(rig.ic->Last_Position, rest), 0.0f, 1e-3f);
  rig.fall->CheckForMinHeight();
  ASSERT_FLOAT_EQ(rig.fall->MinHeight, -3.0f);
  rig.ic->Do_Check = true;  // as after a strike: the end-of-shot check is due

  // Off the edge: below the fall marker, still moving.
  rig.rb->SetPosition({8.0f, -3.5f, 2.0f});
  rig.rb->SetVelocity({1.0f, -4.0f, 0.0f});
  rig.engine.RunFrames(1);
  // Held where it fell while the play screen says why; the shot is not over meanwhile.
  Vector3 fell = rig.ball->transform()->position();
  EXPECT_GT(Vec3::Distance(fell, rest), 5.0f);
  EXPECT_TRUE(rig.rb->isKinematic());
  EXPECT_FALSE(rig.fall->isStarted);
  rig.engine.RunSeconds(rig.fall->SendBackDelay * 0.9f);
  EXPECT_LT(Vec3::Distance(rig.ball->transform()->position(), fell), 1e-3f);
  EXPECT_TRUE(rig.ic->Do_Check) << "a held ball is no rest";
  rig.engine.RunSeconds(rig.fall->SendBackDelay * 0.1f + 0.02f);
  EXPECT_LT(Vec3::Distance(rig.ball->transform()->position(), rest), 1e-3f);
  EXPECT_TRUE(rig.rb->isKinematic());
  EXPECT_EQ(rig.rb->velocity(), Vector3(0.0f));
  EXPECT_TRUE(rig.fall->isStarted) << "armed again for the next fall";

  rig.engine.RunSeconds(0.05f);
  EXPECT_TRUE(rig.rb->isKinematic());
  rig.engine.RunSeconds(0.1f);
  EXPECT_FALSE(rig.rb->isKinematic()) << "dynamic 0.1 s after the put-back";
  rig.engine.RunSeconds(1.0f);
  EXPECT_LT(Vec3::Distance(rig.ball->transform()->position(), rest), 0.02f);
}

TEST(BallFall, LevelEndingDuringTheHoldKeepsTheBallWhereTheEndPutIt) {
  ShotRig rig;
  rig.engine.RunSeconds(1.1f);  // the controller takes its first rest position
  Vector3 rest = rig.ic->Last_Position;
  rig.fall->CheckForMinHeight();
  rig.ic->Do_Check = true;
  rig.rb->SetPosition({8.0f, -3.5f, 2.0f});
  rig.engine.RunFrames(1);
  ASSERT_TRUE(rig.rb->isKinematic()) << "held";
  rig.ic->IsCompleted = true;  // the time-trial clock ran out meanwhile
  rig.engine.RunSeconds(rig.fall->SendBackDelay + 0.5f);
  EXPECT_TRUE(rig.rb->isKinematic()) << "not handed back to the simulation after the level ended";
  EXPECT_GT(Vec3::Distance(rig.ball->transform()->position(), rest), 5.0f);
}

TEST(BallFall, NoPutBackAfterTheLevelEnded) {
  ShotRig rig;
  rig.fall->CheckForMinHeight();
  rig.ic->IsCompleted = true;
  rig.rb->SetPosition({8.0f, -3.5f, 2.0f});
  rig.engine.RunFrames(1);
  EXPECT_GT(Vec3::Distance(rig.ball->transform()->position(), rig.ic->Last_Position), 5.0f);
}

}  // namespace
}  // namespace game::testing
