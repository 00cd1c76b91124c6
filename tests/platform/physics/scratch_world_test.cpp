// A second engine with its own world (the course bot's scratch world) runs beside the game's
// without touching it.
#include "tests/platform/physics/physics_fixture.h"

namespace qf::test {
namespace {

TEST(ScratchWorldTest, SecondEngineSimulatesWithoutTouchingTheFirst) {
  PhysicsScene game;
  MakeMesh(GridMesh(-2, -2, 4, 4, 4, 4), Felt());
  Rigidbody* gameBall = MakeBall({0.0f, kBallRadius, 0.0f});
  game.engine.RunSeconds(0.5f);
  Vector3 gameAt = gameBall->position();
  {
    PhysicsScene scratch;  // becomes the current engine
    MakeMesh(GridMesh(-2, -2, 4, 4, 4, 4), Felt(), {0.0f, -5.0f, 0.0f});
    Rigidbody* trial = MakeBall({0.0f, -4.0f, 0.0f});
    trial->AddForce({0.0f, 0.0f, 1.0f}, ForceMode::VelocityChange);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit));
    EXPECT_NEAR(hit.point.y, -4.0f + kBallRadius, 1e-3f) << "the scratch world's own ball, not the game's";
    scratch.engine.RunSeconds(1.0f);
    EXPECT_NEAR(trial->position().y, -5.0f + kBallRadius, 2e-3f);
    EXPECT_EQ(game.world->stats().bodies, 1);
    EXPECT_EQ(scratch.world->stats().bodies, 1);
  }
  EXPECT_EQ(gameBall->position(), gameAt);
  game.engine.RunSeconds(0.5f);
  EXPECT_NEAR(gameBall->position().y, kBallRadius, 1e-3f);
}

}  // namespace
}  // namespace qf::test
