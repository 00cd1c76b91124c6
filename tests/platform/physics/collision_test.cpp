// Collision events: speed and impulse of a hit, enter/stay/exit, and continuous detection
// against thin walls.
#include "tests/platform/physics/physics_fixture.h"

namespace qf::test {
namespace {

// Sends balls into panes, floors and walls and checks what the collision events report and where
// the balls end up. Recorder components attached to one or both objects collect the events while
// the scene runs, and the tests then read their counts and the stored Collision data. The hit and
// tunnel tests are parameterized and fly without gravity, so the speed at impact is the speed that
// was set. The floor tests rely on gravity to make contact and to keep it.
struct HitCase {
  float speed;
  bool breaks;  // the glass rule: relative speed greater than 6
};

class HitSpeedTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitSpeedTest, RelativeSpeedOfAHitDecidesAGreaterThanSixRule) {
  const HitCase c = GetParam();
  PhysicsScene s;
  // The pane is 0.05 thick and centred on x = 1, so the ball meets its near face at x = 0.975.
  GameObject* pane = MakeBox("Pane", {1.0f, 0.0f, 0.0f}, {0.05f, 1.0f, 1.0f});
  Recorder* onPane = pane->AddComponent<Recorder>();
  Rigidbody* ball = MakeBall({0.0f, 0.0f, 0.0f});
  ball->useGravity = false;
  ball->gameObject()->SetTag("Ball_1");
  ball->SetVelocity({c.speed, 0.0f, 0.0f});
  s.engine.RunSeconds(0.5f);
  // The run is long enough to cover 3 units at speed 6, and the hit must still be recorded exactly
  // once.
  ASSERT_EQ(onPane->collisions.size(), 1u);
  const Collision& hit = onPane->collisions[0];
  // The cases are 6 and 6.01, so the reported speed must be the one before the impact slows the
  // ball, with an error well under 0.01.
  EXPECT_EQ(glm::length(hit.relativeVelocity) > 6.0f, c.breaks) << glm::length(hit.relativeVelocity);
  EXPECT_EQ(hit.gameObject(), ball->gameObject());
  EXPECT_EQ(hit.rigidbody, ball);
  EXPECT_GT(hit.impulse.x, 0.0f) << "the pane is pushed along +X";
  // Stopping the ball takes away its whole momentum; a rebound would need more impulse than m·v
  // and break the 5% tolerance.
  EXPECT_NEAR(glm::length(hit.impulse), ball->mass * c.speed, 0.05f * ball->mass * c.speed)
      << "a dead stop against a wall takes m·v";
  EXPECT_GT(ball->velocity().x, -0.05f) << "a dead ball does not rebound";
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_NEAR(hit.contacts[0].normal.x, 1.0f, 1e-3f) << "from the ball toward the pane";
  EXPECT_NEAR(hit.contacts[0].point.x, 1.0f - 0.025f, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, HitSpeedTest, ::testing::Values(HitCase{6.0f, false}, HitCase{6.01f, true}));

TEST(CollisionTest, EnterStayExitReachBothSides) {
  PhysicsScene s;
  // One unit thick and centred at -0.5, which puts the top face at y = 0.
  auto floor = MakeBox("Floor", {0.0f, -0.5f, 0.0f}, {4.0f, 1.0f, 4.0f});
  Recorder* onFloor = floor->AddComponent<Recorder>();
  auto bouncy = std::make_shared<PhysicMaterial>("rubber");
  bouncy->bounciness = 0.8f;
  // Maximum lets the ball's 0.8 win over a lower bounciness on the floor's side.
  bouncy->bounceCombine = PhysicMaterialCombine::Maximum;
  Rigidbody* ball = MakeBall({0.0f, 1.0f, 0.0f}, kBallRadius, bouncy);
  Recorder* onBall = ball->gameObject()->AddComponent<Recorder>();
  // The fall takes about 0.43 s and ends at about 4.2 units/s, and the bounce starts at about 3.4.
  // At 0.6 s the ball still rises at about 1.7, so there has been one hit and no second one.
  s.engine.RunSeconds(0.6f);  // falls 0.9 and bounces
  EXPECT_EQ(onBall->Count("CollisionEnter"), 1);
  EXPECT_EQ(onFloor->Count("CollisionEnter"), 1);
  EXPECT_EQ(onBall->Count("CollisionExit"), 1) << "bounced off";
  EXPECT_GT(ball->velocity().y, 1.0f) << "on its way up again";
  ASSERT_EQ(onBall->collisions.size(), 1u);
  // The floor's velocity relative to the falling ball: up.
  EXPECT_NEAR(onBall->collisions[0].relativeVelocity.y, std::sqrt(2.0f * 9.81f * 0.9f), 0.1f);
  EXPECT_EQ(onBall->collisions[0].collider, floor->GetComponent<BoxCollider>());
  // The floor has no Rigidbody, so only the collider identifies it.
  EXPECT_EQ(onBall->collisions[0].rigidbody, nullptr);
}

TEST(CollisionTest, RestingContactStaysEveryStep) {
  PhysicsScene s;
  MakeMesh(GridMesh(-1, -1, 2, 2, 2, 2), Felt());
  Rigidbody* ball = MakeBall({0.0f, kBallRadius, 0.0f});
  Recorder* onBall = ball->gameObject()->AddComponent<Recorder>();
  s.engine.RunSeconds(1.0f);
  EXPECT_EQ(onBall->Count("CollisionEnter"), 1);
  EXPECT_EQ(onBall->Count("CollisionExit"), 0);
  // One second holds 50 fixed steps of 0.02 s. Asking for 45 leaves a little slack but fails if
  // the event comes only now and then.
  EXPECT_GE(onBall->Count("CollisionStay"), 45);
}

struct TunnelCase {
  float radius;
  // At 30 the ball moves 0.6 per fixed step, twelve times the box wall's thickness, so testing for
  // overlap only at the end of each step could miss the wall.
  float speed;
  bool meshWall;
};

class TunnelTest : public ::testing::TestWithParam<TunnelCase> {};

TEST_P(TunnelTest, FastSmallBallDoesNotPassAThinWallWithContinuousDetection) {
  const TunnelCase c = GetParam();
  PhysicsScene s;
  if (c.meshWall) {
    // A single quad facing -X at x = 1 (clockwise seen from -X).
    auto wall = std::make_shared<MeshData>();
    // All four corners lie at x = 1, so this wall has no thickness at all.
    wall->positions = {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}};
    wall->indices = {0, 1, 2, 0, 2, 3};
    wall->normals.assign(4, Vector3(-1, 0, 0));
    MakeMesh(wall, nullptr);
  } else {
    MakeBox("Wall", {1.0f, 0.0f, 0.0f}, {0.05f, 2.0f, 2.0f});
  }
  Rigidbody* ball = MakeBall({0.0f, 0.0f, 0.0f}, c.radius);
  ball->useGravity = false;
  ball->SetVelocity({c.speed, 0.0f, 0.0f});
  // Checking after every frame also catches a ball that slips through and later comes back.
  for (int f = 0; f < 30; ++f) {
    s.engine.RunFrames(1);
    ASSERT_LT(ball->position().x, 1.0f) << "frame " << f;
  }
  EXPECT_LE(ball->velocity().x, 0.01f) << "stopped by the wall";
  const float face = c.meshWall ? 1.0f : 1.0f - 0.025f;
  // The centre must rest one radius short of the face: 0.975 - 0.05 = 0.925 for the small ball at
  // the box, 0.95 at the mesh.
  EXPECT_NEAR(ball->position().x, face - c.radius, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Walls, TunnelTest,
                         ::testing::Values(TunnelCase{0.05f, 30.0f, false}, TunnelCase{0.1f, 30.0f, false},
                                           TunnelCase{0.05f, 60.0f, false}, TunnelCase{0.05f, 30.0f, true}));

}  // namespace
}  // namespace qf::test
