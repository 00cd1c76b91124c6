// A ball rolling on mesh floors: seams, slopes, rolling resistance, determinism.
#include <cstring>

#include "tests/platform/physics/physics_fixture.h"

namespace qf::test {
namespace {

// Rolls balls over flat and tilted meshes and compares height, heading, acceleration, stopping
// distance and final state with what rolling physics predicts. Roll lets the ball settle, sets
// matching speed and spin, then samples it after each frame into a RollTrace that the seam tests
// judge. The slope and putt tests work out the expected value from the material's numbers and
// allow a few percent of error. The last test plays one scripted putt twice in separate scenes and
// compares the results bit by bit.
struct RollTrace {
  float minY = 1e9f, maxY = -1e9f, maxHeadingError = 0.0f;
  Vector3 end{0.0f};
};

// Puts a settled ball in motion along `heading` (degrees from +Z toward +X), rolling without
// slipping, and traces it for `seconds`.
RollTrace Roll(PhysicsScene& s, Rigidbody* ball, float speed, float headingDeg, float seconds) {
  // Settling comes first so that the small drop onto the floor is not counted in the height range,
  // which starts inverted and is set by the first sample.
  EXPECT_TRUE(SettleAsleep(s, ball));
  Vector3 dir(std::sin(headingDeg * Mathf::Deg2Rad), 0.0f, std::cos(headingDeg * Mathf::Deg2Rad));
  ball->SetVelocity(dir * speed);
  // Up crossed with the heading gives the rolling axis: +Z gives +X. At speed 12 the spin is 120,
  // well below the 400 limit that MakeBall sets.
  ball->SetAngularVelocity(glm::cross(Vector3(0, 1, 0), dir) * (speed / kBallRadius));
  RollTrace t;
  int frames = static_cast<int>(seconds * 60.0f);
  for (int f = 0; f < frames; ++f) {
    s.engine.RunFrames(1);
    Vector3 p = ball->position();
    t.minY = std::min(t.minY, p.y);
    t.maxY = std::max(t.maxY, p.y);
    Vector3 v = ball->velocity();
    Vector3 flat(v.x, 0.0f, v.z);
    // Near standstill a tiny sideways speed swings the angle widely, so slow frames do not count
    // as heading errors.
    if (glm::length(flat) > 0.2f) t.maxHeadingError = std::max(t.maxHeadingError, Vec3::Angle(flat, dir));
  }
  t.end = ball->position();
  return t;
}

class SeamTest : public ::testing::TestWithParam<float> {};

TEST_P(SeamTest, BallCrossesTheSeamBetweenTwoSeparateTilesWithoutHopping) {
  const float speed = GetParam();
  PhysicsScene s;
  auto felt = Felt(0.0f);  // no rolling resistance: keep the speed over the whole run
  // The tiles end and begin at z = 0 as two colliders, so welding within one mesh cannot join the
  // edge between them.
  MakeMesh(GridMesh(-1, -4, 2, 4, 4, 8), felt);
  MakeMesh(GridMesh(-1, 0, 2, 30, 4, 60), felt);
  Rigidbody* ball = MakeBall({0.0f, kBallRadius, -3.0f}, kBallRadius, felt);
  // The time covers 4 units plus 0.2 seconds, so from z = -3 the ball ends near 1.2 at speed 1 and
  // near 3.4 at speed 12, past the seam at each speed.
  RollTrace t = Roll(s, ball, speed, 0.0f, 4.0f / speed + 0.2f);
  EXPECT_GT(t.end.z, 0.5f) << "the ball must have crossed the seam at z = 0";
  EXPECT_LT(t.maxY - t.minY, 0.001f);
  EXPECT_LT(t.maxHeadingError, 0.5f);
}

TEST_P(SeamTest, BallCrossesAMergedMeshOfManyTrianglesWithoutHopping) {
  const float speed = GetParam();
  PhysicsScene s;
  auto felt = Felt(0.0f);
  // 100 × 100 cells, unwelded as merged course pieces come: 20,000 triangles.
  MakeMesh(GridMesh(-10, -10, 20, 20, 100, 100), felt);
  Rigidbody* ball = MakeBall({-6.0f, kBallRadius, -6.0f}, kBallRadius, felt);
  // A heading that crosses the cell edges and the diagonals at odd angles.
  RollTrace t = Roll(s, ball, speed, 37.0f, 6.0f / speed + 0.2f);
  EXPECT_GT(glm::length(t.end - Vector3(-6.0f, kBallRadius, -6.0f)), 5.0f);
  EXPECT_LT(t.maxY - t.minY, 0.001f);
  EXPECT_LT(t.maxHeadingError, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SeamTest, ::testing::Values(1.0f, 3.0f, 6.0f, 12.0f));

// A solid ball that rolls puts part of the pull into spin, so it gains 1 / (1 + 2/5) = 5/7 of what
// a sliding one does.
struct SlopeCase {
  const char* name;
  float friction;
  float rolling;
  float expectedFactor;  // of g·sinθ, before rolling resistance
};

class SlopeTest : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(SlopeTest, BallReleasedOnTenDegreeSlopeAcceleratesAsPhysicsSays) {
  const SlopeCase c = GetParam();
  PhysicsScene s;
  const float theta = 10.0f * Mathf::Deg2Rad;
  auto surface = std::make_shared<PhysicMaterial>("slope");
  surface->dynamicFriction = c.friction;
  surface->rollingFriction = c.rolling;
  // With Minimum the lower friction of the pair counts, so a surface with 0 stays frictionless
  // whatever the ball brings.
  surface->frictionCombine = PhysicMaterialCombine::Minimum;
  // Pitch +10° turns +Z downward: the slope descends toward +Z.
  MakeMesh(GridMesh(-2, -1, 4, 30, 8, 60), surface, Vector3(0.0f), Quat::Euler(10.0f, 0.0f, 0.0f));
  Quaternion rot = Quat::Euler(10.0f, 0.0f, 0.0f);
  // The start point is turned with the floor, so the centre is one radius from the tilted surface
  // and the ball does not drop onto it.
  Vector3 start = rot * Vector3(0.0f, kBallRadius, 0.5f);
  Rigidbody* ball = MakeBall(start, kBallRadius, nullptr);
  Vector3 down = rot * Vector3(0, 0, 1);
  // The first half second lets the ball get into steady rolling. The speed gained in the second
  // after that is then the acceleration itself.
  s.engine.RunSeconds(0.5f);
  float v1 = glm::dot(ball->velocity(), down);
  s.engine.RunSeconds(1.0f);
  float v2 = glm::dot(ball->velocity(), down);
  float a = (v2 - v1) / 1.0f;
  const float g = 9.81f;
  // For felt this is 5/7 * 9.81 * (0.1736 - 0.08 * 0.9848), about 0.665, against about 1.70 for
  // the frictionless slide.
  float expected = c.expectedFactor * g * (std::sin(theta) - c.rolling * std::cos(theta));
  EXPECT_NEAR(a, expected, 0.05f * expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Surfaces, SlopeTest,
                         ::testing::Values(SlopeCase{"frictionless: slides at g sin", 0.0f, 0.0f, 1.0f},
                                           SlopeCase{"rolls: 5/7 g sin", 0.6f, 0.0f, 5.0f / 7.0f},
                                           SlopeCase{"felt: rolling resistance", 0.6f, 0.08f, 5.0f / 7.0f}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(PuttTest, PuttOnFeltStopsWhereRollingResistanceSaysAndFallsAsleep) {
  PhysicsScene s;
  auto felt = Felt(0.08f);
  MakeMesh(GridMesh(-2, -2, 4, 20, 8, 40), felt);
  Rigidbody* ball = MakeBall({0.0f, kBallRadius, -1.0f}, kBallRadius, nullptr);
  ASSERT_TRUE(SettleAsleep(s, ball));
  Vector3 start = ball->position();
  const float v = 2.0f;
  ball->SetVelocity({0.0f, 0.0f, v});
  ball->SetAngularVelocity({v / kBallRadius, 0.0f, 0.0f});
  // Gets the putt under way, so that the next wait is for a new sleep and not the one the ball
  // started from.
  s.engine.RunFrames(2);
  ASSERT_TRUE(SettleAsleep(s, ball, 15.0f));
  float distance = ball->position().z - start.z;
  // Stopping distance is v * v / (2 * a). Here a is about 0.56, which gives about 3.57 units, well
  // inside the floor that ends at z = 18.
  float expected = v * v / (2.0f * (5.0f / 7.0f) * 0.08f * 9.81f);
  EXPECT_NEAR(distance, expected, 0.1f * expected);
  EXPECT_EQ(ball->velocity(), Vector3(0.0f));
}

// Final state of a scripted putt over seams, off a wall and past a moving rotor.
struct PuttResult {
  Vector3 position, velocity;
  Quaternion rotation;
};

// Builds a new scene on each call and ties the rotor's turns and the push to frame numbers, so two
// calls get the same input.
PuttResult ScriptedPutt() {
  PhysicsScene s;
  auto felt = Felt();
  MakeMesh(GridMesh(-3, -3, 6, 3, 30, 15), felt);
  MakeMesh(GridMesh(-3, 0, 6, 6, 30, 30), felt);
  MakeBox("wall", {0.0f, 0.15f, 3.0f}, {6.0f, 0.3f, 0.2f}, felt);
  GameObject* rotor = MakeBox("rotor", {1.0f, 0.15f, 1.0f}, {1.2f, 0.3f, 0.1f});
  rotor->AddComponent<Rigidbody>()->SetKinematic(true);
  Rigidbody* ball = MakeBall({-0.5f, kBallRadius, -2.0f}, kBallRadius, nullptr);
  for (int f = 0; f < 300; ++f) {
    rotor->transform()->Rotate(Vector3(0.0f, 120.0f * (1.0f / 60.0f), 0.0f), Space::World);
    // The impulse is (0.05, 0, 0.25), and divided by the ball's mass of 0.05 it adds a velocity of
    // (1, 0, 5).
    if (f == 20) ball->AddForce(Vector3(0.2f, 0.0f, 1.0f) * 0.25f, ForceMode::Impulse);
    s.engine.RunFrames(1);
  }
  return {ball->position(), ball->velocity(), ball->rotation()};
}

TEST(DeterminismTest, SameScriptedPuttGivesBitIdenticalResults) {
  PuttResult a = ScriptedPutt();
  PuttResult b = ScriptedPutt();
  // Comparing bytes is stricter than ==, which would take 0 and -0 as equal.
  EXPECT_EQ(std::memcmp(&a.position, &b.position, sizeof(Vector3)), 0);
  EXPECT_EQ(std::memcmp(&a.velocity, &b.velocity, sizeof(Vector3)), 0);
  EXPECT_EQ(std::memcmp(&a.rotation, &b.rotation, sizeof(Quaternion)), 0);
  // The ball starts at z = -2. Without this check two balls that never moved would pass as
  // identical.
  EXPECT_GT(a.position.z, -1.0f) << "the putt must have gone somewhere";
}

}  // namespace
}  // namespace qf::test
