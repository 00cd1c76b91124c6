// Rigidbody motion controls: force modes, drag, spin limit, sleep and wake, bad input.
#include "tests/platform/physics/physics_fixture.h"

namespace qf::test {
namespace {

// Checks how a Rigidbody's motion answers to forces, drag, the spin limit, sleep, teleports and
// bad numbers. Each test builds its own PhysicsScene, sets up one body, advances the scene by
// fixed steps, frames or seconds, and then compares velocity or position with a value worked out
// by hand. The force modes share one parameterized test, in which two flags per mode select the
// expected formula. Tests that need an undisturbed velocity turn gravity off, and others rely on
// the fall as proof that the body still moves.
struct ForceCase {
  ForceMode mode;
  // The same push gives a body of mass 4 a quarter of the velocity it gives a body of mass 1.
  bool scalesWithMass;
  bool spreadOverStep;  // applied over the fixed step (Force, Acceleration) rather than at once
};

std::string ModeName(ForceMode m) {
  switch (m) {
    case ForceMode::Force: return "Force";
    case ForceMode::Acceleration: return "Acceleration";
    case ForceMode::Impulse: return "Impulse";
    case ForceMode::VelocityChange: return "VelocityChange";
  }
  return "?";
}

class ForceModeTest : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModeTest, VelocityChangeFollowsTheMode) {
  const ForceCase c = GetParam();
  for (float mass : {1.0f, 4.0f}) {
    // A new scene for each mass, so no velocity carries over from the previous round.
    PhysicsScene s;
    Rigidbody* ball = MakeBall({0.0f, 5.0f, 0.0f});
    ball->useGravity = false;
    ball->mass = mass;
    // A step without any force shows the ball at rest, so the velocity measured later comes from
    // AddForce alone.
    s.Steps(1);
    ASSERT_EQ(ball->velocity(), Vector3(0.0f));
    ball->AddForce({2.0f, 0.0f, 0.0f}, c.mode);
    s.Steps(1);  // one fixed step of 0.02 s
    // For mass 4 this gives 0.01 for Force, 0.04 for Acceleration, 0.5 for Impulse and 2 for
    // VelocityChange.
    float expected = 2.0f * (c.scalesWithMass ? 1.0f / mass : 1.0f) * (c.spreadOverStep ? 0.02f : 1.0f);
    EXPECT_NEAR(ball->velocity().x, expected, 1e-5f * std::max(1.0f, expected)) << "mass " << mass;
    // The force must be used up by the first step. If it stayed, Acceleration would reach 0.16
    // after four steps instead of 0.04.
    s.Steps(3);
    EXPECT_NEAR(ball->velocity().x, expected, 1e-5f * std::max(1.0f, expected)) << "applied once only";
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, true, true},
                                           ForceCase{ForceMode::Acceleration, false, true},
                                           ForceCase{ForceMode::Impulse, true, false},
                                           ForceCase{ForceMode::VelocityChange, false, false}),
                         [](const auto& info) { return ModeName(info.param.mode); });

TEST(BodyTest, DragScalesVelocityOncePerFixedStep) {
  PhysicsScene s;
  Rigidbody* ball = MakeBall({0.0f, 5.0f, 0.0f});
  ball->useGravity = false;
  ball->drag = 2.0f;
  ball->SetVelocity({10.0f, 0.0f, 0.0f});
  s.Steps(1);
  // 10 * 0.96 = 9.6. The tolerance is tight enough to tell this from exponential decay, which
  // would give about 9.608.
  EXPECT_NEAR(ball->velocity().x, 10.0f * (1.0f - 2.0f * 0.02f), 1e-4f);
  // Here 1 - 100 * 0.02 is -1, so without a lower limit of zero the ball would fly back at full
  // speed.
  ball->drag = 100.0f;  // more than 1/dt: stops, never reverses
  s.Steps(1);
  EXPECT_EQ(ball->velocity().x, 0.0f);
}

TEST(BodyTest, SpinIsLimitedToMaxAngularVelocity) {
  PhysicsScene s;
  Rigidbody* ball = MakeBall({0.0f, 5.0f, 0.0f});
  ball->useGravity = false;
  ball->maxAngularVelocity = 7.0f;
  ball->SetAngularVelocity({0.0f, 100.0f, 0.0f});
  // Read before any step, so the setter itself must apply the limit.
  EXPECT_NEAR(glm::length(ball->angularVelocity()), 7.0f, 1e-4f);
  ball->AddTorque({0.0f, 1000.0f, 0.0f}, ForceMode::VelocityChange);
  // The torque takes the other route to the spin, so the limit must hold in the step as well.
  s.Steps(1);
  EXPECT_NEAR(glm::length(ball->angularVelocity()), 7.0f, 1e-3f);
}

TEST(BodyTest, SleepStopsTheBodyAndAForceWakesIt) {
  PhysicsScene s;
  Rigidbody* ball = MakeBall({0.0f, 5.0f, 0.0f});
  ball->useGravity = false;
  ball->SetVelocity({1.0f, 0.0f, 0.0f});
  // Lets the ball really move first, so that Sleep has a velocity to clear.
  s.engine.RunFrames(2);
  ball->Sleep();
  EXPECT_TRUE(ball->IsSleeping());
  EXPECT_EQ(ball->velocity(), Vector3(0.0f));
  EXPECT_EQ(ball->angularVelocity(), Vector3(0.0f));
  Vector3 at = ball->position();
  // At its earlier speed the ball would travel a full unit in this time.
  s.engine.RunSeconds(1.0f);
  EXPECT_TRUE(ball->IsSleeping());
  EXPECT_EQ(ball->position(), at);
  ball->AddForce({0.0f, 0.0f, 1.0f}, ForceMode::Impulse);
  // No step has run since AddForce, so the call itself must wake the body.
  EXPECT_FALSE(ball->IsSleeping());
  s.engine.RunFrames(2);
  EXPECT_GT(ball->position().z, at.z);
}

TEST(BodyTest, AStillBallOnTheFloorFallsAsleepByItself) {
  PhysicsScene s;
  MakeMesh(GridMesh(-1, -1, 2, 2, 2, 2), Felt());
  Rigidbody* ball = MakeBall({0.0f, 0.3f, 0.0f});
  EXPECT_FALSE(ball->IsSleeping());
  EXPECT_TRUE(SettleAsleep(s, ball, 2.0f));
  EXPECT_NEAR(ball->position().y, kBallRadius, 1e-3f);
}

TEST(BodyTest, SleepBeforeJoiningTheWorldCarriesOver) {
  PhysicsScene s;
  GameObject* go = GameObject::Create("Ball");
  go->transform()->SetPosition({0.0f, 2.0f, 0.0f});
  Rigidbody* rb = nullptr;
  BuildBatch([&] {
    rb = go->AddComponent<Rigidbody>();
    // Added while the batch is still open and before the body has a collider; the velocity must be
    // readable right after the batch, without a step.
    rb->AddForce({0.0f, 0.0f, 3.0f}, ForceMode::VelocityChange);
    go->AddComponent<SphereCollider>()->radius = kBallRadius;
  });
  EXPECT_EQ(rb->velocity(), Vector3(0.0f, 0.0f, 3.0f));
  s.Steps(1);
  EXPECT_NEAR(rb->velocity().z, 3.0f, 1e-5f);
  EXPECT_LT(rb->velocity().y, 0.0f) << "gravity applies";
}

TEST(BodyTest, TeleportingTheTransformMovesADynamicBody) {
  PhysicsScene s;
  Rigidbody* ball = MakeBall({0.0f, 5.0f, 0.0f});
  s.engine.RunFrames(3);
  ball->transform()->SetPosition({3.0f, 1.0f, 0.0f});
  s.Steps(1);
  EXPECT_NEAR(ball->position().x, 3.0f, 1e-5f);
  // The body falls on from its new place within the same step. A drop of less than 0.1 rules out
  // both a return to the old height and a large jump.
  EXPECT_LT(ball->position().y, 1.0f);
  EXPECT_GT(ball->position().y, 0.9f);
}

TEST(BodyTest, NonFiniteInputIsRefusedWithoutHarm) {
  PhysicsScene s;
  Rigidbody* ball = MakeBall({0.0f, 5.0f, 0.0f});
  const float nan = std::nanf("");
  ball->AddForce({nan, 0.0f, 0.0f}, ForceMode::Impulse);
  ball->SetVelocity({0.0f, std::numeric_limits<float>::infinity(), 0.0f});
  ball->MovePosition({nan, nan, nan});
  ball->mass = -3.0f;
  s.engine.RunFrames(5);
  Vector3 p = ball->position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  // Finite numbers alone would also pass for a frozen body; having fallen below 5 shows that it
  // still simulates.
  EXPECT_LT(p.y, 5.0f);
}

TEST(BodyTest, ColliderOnAChildFormsOneCompoundBody) {
  PhysicsScene s;
  MakeMesh(GridMesh(-2, -2, 4, 4, 4, 4), Felt());
  GameObject* body = GameObject::Create("Dumbbell");
  body->transform()->SetPosition({0.0f, 1.0f, 0.0f});
  Rigidbody* rb = nullptr;
  BuildBatch([&] {
    rb = body->AddComponent<Rigidbody>();
    for (float x : {-0.5f, 0.5f}) {
      GameObject* end = GameObject::Create("End", body->transform());
      // Both ends sit at the height of the body's own origin, so lying level on spheres of radius
      // 0.1 puts the body at y = 0.1.
      end->transform()->localPosition = Vector3(x, 0.0f, 0.0f);
      end->AddComponent<SphereCollider>()->radius = 0.1f;
    }
  });
  s.engine.RunSeconds(2.0f);
  // The two spheres must not become bodies of their own, and the floor has no Rigidbody to count.
  EXPECT_EQ(s.world->stats().bodies, 1);
  EXPECT_NEAR(rb->position().y, 0.1f, 0.01f) << "rests on both spheres";
  for (auto* c : body->GetComponentsInChildren<SphereCollider>()) EXPECT_EQ(c->attachedRigidbody(), rb);
}

}  // namespace
}  // namespace qf::test
