// Kinematic movers: doors lift a resting ball, rotors push it away, moved static colliders act
// the same, and a kinematic-and-back switch stops a ball.
#include "tests/platform/physics/physics_fixture.h"

namespace qf::test {
namespace {

// Moves its object's transform toward a target height every frame, like a course door.
struct Riser : Component {
  // Read anew every frame, so a test can start the movement at any time by changing it.
  float target = 0.0f;
  float speed = 0.5f;
  void Update() override {
    Vector3 p = transform()->localPosition;
    // Stops exactly at the target instead of overshooting when the last frame's step is larger
    // than the distance left.
    p.y = Mathf::MoveTowards(p.y, target, speed * Time::deltaTime());
    transform()->localPosition = p;
  }
};

// Spins its object about Y every frame.
struct Spinner : Component {
  float degreesPerSecond = 180.0f;
  void Update() override { transform()->Rotate(Vector3(0.0f, degreesPerSecond * Time::deltaTime(), 0.0f), Space::World); }
};

// The parameter chooses the mover: true gives the door a kinematic Rigidbody, false leaves a plain
// collider whose transform is moved.
class DoorTest : public ::testing::TestWithParam<bool> {};

TEST_P(DoorTest, RisingDoorLiftsARestingBall) {
  const bool withKinematicBody = GetParam();
  PhysicsScene s;
  MakeMesh(GridMesh(-2, -2, 4, 4, 4, 4), Felt());
  // Half a unit high and centred at -0.25, so the top face starts level with the floor at y = 0.
  GameObject* door = MakeBox("Door", {0.0f, -0.25f, 0.0f}, {1.0f, 0.5f, 1.0f}, Felt());
  if (withKinematicBody) door->AddComponent<Rigidbody>()->SetKinematic(true);
  Riser* riser = door->AddComponent<Riser>();
  // Set to the door's present height so that it stays still while the ball settles; the default of
  // 0 would start it rising.
  riser->target = -0.25f;
  Rigidbody* ball = MakeBall({0.0f, kBallRadius, 0.0f}, kBallRadius, Felt());
  // The ball has to be asleep before the door moves, so the lift also proves that the door wakes
  // it.
  ASSERT_TRUE(SettleAsleep(s, ball));
  riser->target = 0.25f;  // top face from 0 to 0.5
  // Rising 0.5 at 0.5 units/s takes one second; the rest lets the ball settle on top.
  s.engine.RunSeconds(1.5f);
  EXPECT_NEAR(ball->position().y, 0.5f + kBallRadius, 0.005f);
  EXPECT_NEAR(ball->position().x, 0.0f, 0.01f);
  EXPECT_NEAR(ball->position().z, 0.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Movers, DoorTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "KinematicBody" : "MovedStaticCollider"; });

TEST(RotorTest, RotorArmPushesABallAway) {
  PhysicsScene s;
  MakeMesh(GridMesh(-4, -4, 8, 8, 8, 8), Felt());
  GameObject* rotor = MakeBox("Rotor", {0.0f, 0.15f, 0.0f}, {2.0f, 0.3f, 0.1f});
  rotor->AddComponent<Rigidbody>()->SetKinematic(true);
  rotor->AddComponent<Spinner>()->degreesPerSecond = 180.0f;
  // At 0.7 from the axis the ball lies inside the circle swept by the arm, which reaches out to 1.
  Rigidbody* ball = MakeBall({0.0f, kBallRadius, 0.7f}, kBallRadius, Felt());
  // Half a turn, enough for one end of the arm to sweep across the ball's place.
  s.engine.RunSeconds(1.0f);
  Vector3 p = ball->position();
  EXPECT_GT(glm::length(Vector3(p.x, 0.0f, p.z)), 1.05f) << "pushed out of the arm's circle";
  EXPECT_NEAR(p.y, kBallRadius, 0.01f) << "pushed along the floor, not launched";
}

TEST(RotorTest, BallRestingBesideASpinningRotorStaysAsleep) {
  PhysicsScene s;
  MakeMesh(GridMesh(-4, -4, 8, 8, 8, 8), Felt());
  GameObject* rotor = MakeBox("Rotor", {0.0f, 0.15f, 0.0f}, {2.0f, 0.3f, 0.1f});
  rotor->AddComponent<Rigidbody>()->SetKinematic(true);
  // Inside the arm's bounding box at 45°, outside the circle it sweeps.
  Rigidbody* ball = MakeBall({0.8f, kBallRadius, 0.8f}, kBallRadius, Felt());
  ASSERT_TRUE(SettleAsleep(s, ball));
  // Added only after the ball sleeps, so the spinning rotor is the one new thing that could wake
  // it.
  rotor->AddComponent<Spinner>();
  int awakeFrames = 0;
  for (int f = 0; f < 120; ++f) {
    s.engine.RunFrames(1);
    // Counts every frame, so a brief wake that ends before the loop does is still caught.
    awakeFrames += !ball->IsSleeping();
  }
  EXPECT_EQ(awakeFrames, 0);
}

TEST(StopTest, KinematicAndBackStopsARollingBall) {
  PhysicsScene s;
  MakeMesh(GridMesh(-2, -2, 4, 20, 4, 20), Felt());
  Rigidbody* ball = MakeBall({0.0f, kBallRadius, 0.0f}, kBallRadius, Felt());
  s.engine.RunSeconds(0.2f);
  ball->SetVelocity({0.0f, 0.0f, 3.0f});
  // Spin about +X matches rolling along +Z: with a radius of 0.1, 30 rad/s gives the surface speed
  // of 3.
  ball->SetAngularVelocity({30.0f, 0.0f, 0.0f});
  s.engine.RunSeconds(0.3f);
  ball->collisionDetectionMode = CollisionDetectionMode::ContinuousSpeculative;
  ball->SetKinematic(true);
  ball->SetKinematic(false);
  ball->collisionDetectionMode = CollisionDetectionMode::Continuous;
  // Read with no step in between, so the switch itself must clear both velocities.
  EXPECT_EQ(ball->velocity(), Vector3(0.0f));
  EXPECT_EQ(ball->angularVelocity(), Vector3(0.0f));
  Vector3 at = ball->position();
  // A velocity that was only hidden and then restored would carry the ball about 1.5 units in this
  // time.
  s.engine.RunSeconds(0.5f);
  EXPECT_LT(glm::length(ball->position() - at), 0.002f);
  EXPECT_FALSE(ball->isKinematic());
}

TEST(KinematicTest, MovePositionCarriesTheBodyAndItsTransform) {
  PhysicsScene s;
  GameObject* platform = MakeBox("Platform", {0.0f, 0.0f, 0.0f}, {1.0f, 0.2f, 1.0f});
  Rigidbody* rb = platform->AddComponent<Rigidbody>();
  rb->SetKinematic(true);
  s.engine.RunFrames(2);
  rb->MovePosition({0.5f, 0.0f, 0.0f});
  s.engine.RunFrames(2);
  // The transform and the body are read separately, because the move is given to the body and has
  // to reach both.
  EXPECT_NEAR(platform->transform()->position().x, 0.5f, 1e-5f);
  EXPECT_NEAR(rb->position().x, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace qf::test
