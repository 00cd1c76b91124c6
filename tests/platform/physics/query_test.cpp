// Ray casts, sphere casts, overlaps and the layer collision table.
#include "tests/platform/physics/physics_fixture.h"

namespace qf::test {
namespace {

// Checks what the static Physics queries report about small scenes of boxes, meshes and balls, and
// how the layer table decides which pairs collide. The queries take no world argument and go to
// the current engine, so a scene has to exist before its objects are made or the table is changed.
// The ray and overlap tests ask without stepping the engine, while the layer tests run it and read
// the ball's position. Expected distances follow from box centres minus half sizes.
TEST(RaycastTest, LayerMask512HitsOnlyLayerNine) {
  PhysicsScene s;
  MakeBox("Near14", {1.0f, 0.0f, 0.0f}, {0.2f, 1.0f, 1.0f}, nullptr, 14);
  MakeBox("Far9", {3.0f, 0.0f, 0.0f}, {0.2f, 1.0f, 1.0f}, nullptr, 9);
  RaycastHit hit;
  // 512 is 1 << 9, the bit of layer 9, so the nearer box on layer 14 is passed over. The far box's
  // front face is at 3.0 - 0.1 = 2.9.
  ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, hit, 10.0f, 512));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Far9");
  EXPECT_NEAR(hit.distance, 2.9f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 2.9f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  EXPECT_EQ(hit.transform(), hit.collider->transform());
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Near14");
  EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 2.0f, 512)) << "too short";
}

TEST(RaycastTest, TriggersAreHitUnlessIgnored) {
  PhysicsScene s;
  GameObject* volume = MakeBox("Volume", {1.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 1.0f});
  volume->GetComponent<BoxCollider>()->isTrigger = true;
  MakeBox("Wall", {3.0f, 0.0f, 0.0f}, {0.2f, 1.0f, 1.0f});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 10.0f, kAllLayers, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Volume");
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 10.0f, kAllLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Wall");
  // A query that names no trigger rule follows this world setting, so the last cast must pass
  // through the volume although it is nearer.
  s.world->settings().queriesHitTriggers = false;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 10.0f));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Wall");
}

TEST(RaycastTest, MeshesAreHitFromTheFrontOnlyAndDownRaysFindTheFloor) {
  PhysicsScene s;
  MakeMesh(GridMesh(-1, -1, 2, 2, 4, 4), Felt());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0.1f, 0.5f, 0.1f}, {0.0f, -1.0f, 0.0f}, hit, 1.0f));
  EXPECT_NEAR(hit.distance, 0.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  // The grid is wound to face up, so a ray from below meets back faces and goes through.
  EXPECT_FALSE(Physics::Raycast({0.1f, -0.5f, 0.1f}, {0.0f, 1.0f, 0.0f}, 1.0f));
}

TEST(RaycastTest, AllHitsComeNearestFirstAndBodiesAreReported) {
  PhysicsScene s;
  MakeBox("A", {1.0f, 0.0f, 0.0f}, {0.2f, 1.0f, 1.0f});
  MakeBox("B", {2.0f, 0.0f, 0.0f}, {0.2f, 1.0f, 1.0f});
  Rigidbody* ball = MakeBall({3.0f, 0.0f, 0.0f});
  ball->useGravity = false;
  // The front faces lie at 0.9, 1.9 and 2.9. The ball's entry also carries its body, and its
  // transform is the body's.
  auto hits = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 10.0f);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->gameObject()->name(), "A");
  EXPECT_EQ(hits[1].collider->gameObject()->name(), "B");
  EXPECT_EQ(hits[2].rigidbody, ball);
  EXPECT_EQ(hits[2].transform(), ball->transform());
}

TEST(RaycastTest, BadArgumentsFindNothing) {
  PhysicsScene s;
  MakeBox("Wall", {1.0f, 0.0f, 0.0f}, {0.2f, 1.0f, 1.0f});
  const float nan = std::nanf("");
  RaycastHit hit;
  // Each call spoils one argument in a scene where a good ray would hit the wall, as the last cast
  // shows, so a miss comes from the argument.
  EXPECT_FALSE(Physics::Raycast({nan, 0, 0}, {1, 0, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, -1.0f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, nan));
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, -0.1f, {1, 0, 0}, hit));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, nan).empty());
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {5, 0, 0}, hit)) << "directions need not be unit length";
  // The distance is in world units, 1.0 - 0.1, and not in multiples of the direction's length,
  // which would give 0.18.
  EXPECT_NEAR(hit.distance, 0.9f, 1e-3f);
}

TEST(RaycastTest, NoWorldMeansNoHitsAndNoCrash) {
  Engine engine;
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1.0f).empty());
  // With no world there is no table to hold the pair, so the call does nothing and the pair reads
  // back as not ignored.
  Physics::IgnoreLayerCollision(1, 2);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(1, 2));
}

TEST(QueryTest, SphereCastAndOverlapSphere) {
  PhysicsScene s;
  MakeBox("Wall", {2.0f, 0.0f, 0.0f}, {0.2f, 1.0f, 1.0f});
  MakeBox("Other", {0.0f, 0.0f, 3.0f}, {0.2f, 0.2f, 0.2f}, nullptr, 5);
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.25f, {1, 0, 0}, hit, 10.0f));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Wall");
  // The distance is how far the sphere's centre travels before it touches: the face at 1.9 less
  // the radius 0.25.
  EXPECT_NEAR(hit.distance, 1.65f, 0.01f);
  auto near = Physics::OverlapSphere({1.9f, 0.0f, 0.0f}, 0.3f);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0]->gameObject()->name(), "Wall");
  // The mask has each bit set but 5, the layer of the one box in reach.
  EXPECT_TRUE(Physics::OverlapSphere({0.0f, 0.0f, 3.0f}, 0.3f, ~(1 << 5)).empty());
  EXPECT_EQ(Physics::OverlapSphere({0.0f, 0.0f, 3.0f}, 0.3f).size(), 1u);
}

// Ball on layer 10 rolling along +Z over a layer-9 floor toward a layer-14 block.
struct LayerScene {
  PhysicsScene s;
  Rigidbody* ball;
  explicit LayerScene(bool ignore) {
    // This must come after the scene is built, because the table belongs to that scene's world.
    // The second scene in the test below still blocks the ball for the same reason.
    if (ignore) Physics::IgnoreLayerCollision(10, 14);
    MakeMesh(GridMesh(-2, -2, 4, 10, 4, 10), Felt(0.0f), Vector3(0.0f), Quaternion(1, 0, 0, 0), 9);
    MakeBox("Block14", {0.0f, 0.25f, 1.0f}, {2.0f, 0.5f, 0.2f}, nullptr, 14);
    ball = MakeBall({0.0f, kBallRadius, 0.0f}, kBallRadius, Felt(0.0f), 10);
    s.engine.RunSeconds(0.3f);
    ball->SetVelocity({0.0f, 0.0f, 2.0f});
    // Rolling without slipping along +Z needs a spin of speed / radius about +X: 2.0 / 0.1 = 20.
    ball->SetAngularVelocity({20.0f, 0.0f, 0.0f});
    s.engine.RunSeconds(1.5f);
  }
};

TEST(LayerTest, IgnoredLayerPairLetsTheBallPassWhileItStillRestsOnLayerNine) {
  LayerScene passes(true);
  // Read before the second scene is made, since that one then becomes the current engine and
  // answers these calls.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 14));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(14, 10));
  // The block fills z from 0.9 to 1.1. At 2 units a second for 1.5 seconds a free ball gets to
  // about 3, while a blocked one is stopped with its centre near 0.8.
  EXPECT_GT(passes.ball->position().z, 2.0f);
  EXPECT_NEAR(passes.ball->position().y, kBallRadius, 0.002f);
  LayerScene blocked(false);
  EXPECT_LT(blocked.ball->position().z, 1.0f);
}

TEST(LayerTest, ChangingTheTableLateAffectsPairsThatAlreadyOverlap) {
  PhysicsScene s;
  // The tops of the two floors are at y = 0 and y = -1, so the resting height tells which one
  // holds the ball.
  MakeBox("Floor14", {0.0f, -0.1f, 0.0f}, {4.0f, 0.2f, 4.0f}, nullptr, 14);
  MakeBox("Floor9", {0.0f, -1.1f, 0.0f}, {4.0f, 0.2f, 4.0f}, nullptr, 9);
  Rigidbody* ball = MakeBall({0.0f, kBallRadius, 0.0f}, kBallRadius, nullptr, 10);
  ASSERT_TRUE(SettleAsleep(s, ball));
  Physics::IgnoreLayerCollision(10, 14);
  // The ball fell asleep on the upper floor, so it is woken to be simulated again under the
  // changed table.
  ball->WakeUp();
  s.engine.RunSeconds(1.5f);
  EXPECT_NEAR(ball->position().y, -1.0f + kBallRadius, 0.005f) << "fell through to layer 9";
  Physics::IgnoreLayerCollision(10, 14, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 14));
}

}  // namespace
}  // namespace qf::test
