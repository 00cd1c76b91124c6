// Hole capture and level end: the slow ball pushed down once and pulled in, the fast ball snapped
// to the centre, the opponent's ball ignored, and the end trigger that fires once.
#include <gtest/gtest.h>

#include "gameplay/end_trigger.h"
#include "gameplay/magnet_hole_trigger.h"
#include "tests/gameplay/shot_rig.h"

namespace game::testing {
namespace {
using namespace qf;

// Builds a scene with no floor: a trigger sphere at the origin and a weightless ball one unit
// short of it on z, both created in one batch and stepped one frame. Each magnet test gives the
// ball a velocity, then either lets physics carry it into the sphere or calls the trigger handler
// itself, and reads the result from the body and the static MagnetActive. The end-trigger test
// uses ShotRig instead, because it needs the level manager, the shot controller and the credits.
struct Capture {
  Engine engine;
  Magnet_Hole_Trigger* magnet = nullptr;
  GameObject* ball = nullptr;
  Rigidbody* rb = nullptr;

  explicit Capture(const char* tag = "Ball_1") {
    PlayerPrefs::UseMemoryStore();
    // The flag is static and outlives each engine, so a true left by an earlier test would end the
    // first RunUntil before the ball had moved.
    Magnet_Hole_Trigger::MagnetActive = false;
    engine.AddSystem<PhysicsWorld>();
    BuildBatch([&] {
      GameObject* m = GameObject::Create("Magnet_Hole");
      auto* sc = m->AddComponent<SphereCollider>();
      sc->isTrigger = true;
      sc->radius = 0.45f;
      magnet = m->AddComponent<Magnet_Hole_Trigger>();
      ball = BuildPlayerBall();
      ball->SetTag(tag);
      ball->transform()->SetPosition({0.0f, 0.0f, -1.0f});
      rb = ball->GetComponent<Rigidbody>();
      // With nothing to rest on, a falling ball would drop below the sphere before reaching it. It
      // also lets the slow-ball test see the capture switch gravity on.
      rb->useGravity = false;
    });
    engine.RunFrames(1);
  }
};

TEST(MagnetHole, SlowBallIsPushedDownOnceAndPulledIn) {
  Capture c;
  c.rb->SetVelocity({0.0f, 0.0f, 1.0f});
  // At 1 unit/s the ball covers the 0.55 units from z = -1 to the sphere's edge in about half a
  // second, well inside the limit.
  ASSERT_TRUE(c.engine.RunUntil([&] { return Magnet_Hole_Trigger::MagnetActive; }, 2.0f));
  EXPECT_LT(c.rb->velocity().y, -1.0f) << "the entry impulse";
  EXPECT_TRUE(c.rb->useGravity);
  float closest = 1e9f;
  bool rose = false;
  for (int i = 0; i < 30; ++i) {
    c.engine.RunFrames(1);
    Vector3 p = c.ball->transform()->position();
    if (Vec3::Magnitude(p) < 0.45f && c.rb->velocity().y > 1e-4f) rose = true;
    // Height is left out, since the ball is being pushed down while it is pulled in.
    closest = std::min(closest, std::hypot(p.x, p.z));
  }
  EXPECT_FALSE(rose) << "no upward speed inside the volume";
  EXPECT_LT(closest, 0.1f) << "pulled toward the centre";
  c.engine.RunSeconds(0.2f);
  EXPECT_FALSE(Magnet_Hole_Trigger::MagnetActive) << "the capture ends 0.15 s after entry";
}

TEST(MagnetHole, FastBallIsSnappedToTheCentre) {
  Capture c;
  c.rb->SetVelocity({0.0f, 0.0f, 100.1f});
  // Called directly while the ball is still one unit away, so the distance check below proves that
  // the handler moved it.
  c.magnet->OnTriggerEnter(c.ball->GetComponent<SphereCollider>());
  EXPECT_TRUE(c.rb->isKinematic());
  EXPECT_LT(Vec3::Distance(c.ball->transform()->position(), c.magnet->transform()->position()), 1e-4f);
  c.engine.RunSeconds(0.05f);
  EXPECT_FALSE(c.rb->isKinematic()) << "released 0.01 s later";
}

TEST(MagnetHole, OpponentBallPassesThrough) {
  Capture c("Ball_2");
  c.rb->SetVelocity({0.0f, 0.0f, 1.0f});
  c.engine.RunSeconds(2.0f);
  EXPECT_FALSE(Magnet_Hole_Trigger::MagnetActive);
  // From z = -1, two seconds at 1 unit/s end near z = 1; 0.8 leaves room for a little drag.
  EXPECT_GT(c.ball->transform()->position().z, 0.8f);
  EXPECT_NEAR(c.rb->velocity().z, 1.0f, 0.1f);
}

TEST(EndTrigger, EndsTheLevelOnceAndOnlyForThePlayersBall) {
  GameObject* cup = nullptr;
  ShotRig rig({}, [&] {
    cup = GameObject::Create("End_Trigger");
    cup->transform()->SetPosition({0.0f, 0.1f, 1.2f});
    auto* box = cup->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {1.0f, 0.4f, 0.3f};
    cup->AddComponent<End_Trigger>();
  });
  auto* end = cup->GetComponent<End_Trigger>();
  // The rig does not assign EndTrigger, so this checks that the link was made while the scene
  // started.
  ASSERT_EQ(rig.um->EndTrigger.get(), cup);

  // Another ball touching it changes nothing.
  GameObject* other = GameObject::Create("Other");
  other->SetTag("Ball_2");
  auto* otherCol = other->AddComponent<SphereCollider>();
  end->OnTriggerEnter(otherCol);
  EXPECT_FALSE(rig.ic->IsCompleted);
  EXPECT_TRUE(cup->activeSelf());

  rig.Strike(0.0f, 0.45f);
  ASSERT_TRUE(rig.engine.RunUntil([&] { return rig.ic->IsCompleted; }, 10.0f));
  EXPECT_FALSE(cup->activeSelf());
  EXPECT_FALSE(rig.ic->enabled()) << "controls off";
  EXPECT_TRUE(rig.rb->IsSleeping());
  EXPECT_LT(Vec3::Distance(rig.ball->transform()->position(), cup->transform()->position()), 1e-3f);
  // The preferences held no credits before, so the balance is the whole payment.
  int credits = PlayerPrefs::GetInt(kCredits, 0);
  EXPECT_EQ(credits, 50);

  // The ball leaves the cup and crosses it again: nothing more is paid.
  rig.rb->WakeUp();
  // The box spans z = 1.05 to 1.35; at 2 units/s the ball starts in front of it and has time to
  // pass right through.
  rig.rb->SetPosition({0.0f, 0.1f, 0.5f});
  rig.rb->SetVelocity({0.0f, 0.0f, 2.0f});
  rig.engine.RunSeconds(1.0f);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), credits);
}

}  // namespace
}  // namespace game::testing
