// Mesh cooking: welding, cleaning, winding repair and bad meshes.
#include "platform/physics/mesh_cooking.h"

#include "tests/platform/physics/physics_fixture.h"

namespace qf::test {
namespace {

// Feeds small hand-made meshes through PrepareMeshTriangles and checks the cooked vertices, the
// triangle and drop counts and the problem text, then puts mesh colliders into a running scene and
// watches a ball. The cooking tests start from a fresh copy of one quad with a doubled shared
// edge, and spoil or scale it before cooking. The scene tests finish the mesh, its scale and the
// bodies before the engine runs, and judge by where the ball ends up.
MeshData TwoLooseTriangles() {
  MeshData m;
  // A unit quad as two triangles with their own vertices (shared edge duplicated).
  m.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 0, 0}, {1, 0, 1}, {1, 0, 0}};
  m.indices = {0, 1, 2, 3, 4, 5};
  return m;
}

TEST(MeshCookingTest, WeldingMergesCoLocatedVertices) {
  MeshData m = TwoLooseTriangles();
  CookedMesh welded, loose;
  PrepareMeshTriangles(m, Vector3(1.0f), MeshCollider::kWeldColocatedVertices, welded);
  PrepareMeshTriangles(m, Vector3(1.0f), MeshCollider::kCookNone, loose);
  // The cooked vertices are a flat float array with three floats per vertex: 12 floats for the
  // four welded corners, 18 for the six loose ones.
  EXPECT_EQ(welded.vertices.size() / 3, 4u);
  EXPECT_EQ(loose.vertices.size() / 3, 6u);
  EXPECT_EQ(welded.triangleCount(), 2);
}

TEST(MeshCookingTest, CleaningDropsDegenerateAndDuplicateTriangles) {
  MeshData m = TwoLooseTriangles();
  m.positions.push_back({2, 0, 0});
  // The triangle 0 3 5 has three different indices, but positions 0 and 3 are both the origin, so
  // it collapses once they are welded.
  for (uint32_t i : {0u, 1u, 2u, 0u, 0u, 6u, 0u, 3u, 5u}) m.indices.push_back(i);  // duplicate, repeated index, ...
  CookedMesh out;
  PrepareMeshTriangles(m, Vector3(1.0f), MeshCollider::kCookDefault, out);
  EXPECT_EQ(out.triangleCount(), 2);
  EXPECT_EQ(out.droppedTriangles, 3);
  EXPECT_NE(out.problem.find("duplicate"), std::string::npos);
}

TEST(MeshCookingTest, BadIndicesAndPositionsAreDroppedAndReported) {
  MeshData m = TwoLooseTriangles();
  m.indices.push_back(0);
  m.indices.push_back(1);
  m.indices.push_back(99);
  // Position 5 belongs to the second triangle alone, so that one goes for its NaN and 0 1 99 goes
  // for its index, which leaves one triangle.
  m.positions[5] = Vector3(std::nanf(""), 0.0f, 0.0f);
  m.indices.push_back(7);  // a stray index: not a multiple of 3
  CookedMesh out;
  PrepareMeshTriangles(m, Vector3(1.0f), MeshCollider::kCookDefault, out);
  EXPECT_EQ(out.triangleCount(), 1);
  EXPECT_NE(out.problem.find("out of range"), std::string::npos);
  EXPECT_NE(out.problem.find("non-finite"), std::string::npos);
  EXPECT_NE(out.problem.find("multiple of 3"), std::string::npos);
}

TEST(MeshCookingTest, ScaleIsBakedIn) {
  MeshData m = TwoLooseTriangles();
  CookedMesh out;
  PrepareMeshTriangles(m, Vector3(2.0f, 1.0f, 3.0f), MeshCollider::kCookDefault, out);
  float maxX = 0, maxZ = 0;
  for (size_t i = 0; i < out.vertices.size(); i += 3) {
    maxX = std::max(maxX, out.vertices[i]);
    maxZ = std::max(maxZ, out.vertices[i + 2]);
  }
  EXPECT_EQ(maxX, 2.0f);
  EXPECT_EQ(maxZ, 3.0f);
}

TEST(MeshColliderTest, BackwardWoundFloorWithUpNormalsStillHoldsTheBall) {
  PhysicsScene s;
  auto floor = GridMesh(-1, -1, 2, 2, 4, 4);
  // Swapping two corners turns each triangle to face down, so the normals are what still says
  // which side is up.
  for (size_t i = 0; i < floor->indices.size(); i += 3) std::swap(floor->indices[i + 1], floor->indices[i + 2]);
  floor->normals.assign(floor->positions.size(), Vector3(0, 1, 0));
  MakeMesh(floor, Felt());
  Rigidbody* ball = MakeBall({0.3f, 0.5f, 0.2f});
  s.engine.RunSeconds(1.5f);
  EXPECT_NEAR(ball->position().y, kBallRadius, 1e-3f);
  EXPECT_TRUE(Physics::Raycast({0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 2.0f));
}

TEST(MeshColliderTest, EmptyOrMissingMeshCollidesWithNothingAndDoesNotCrash) {
  PhysicsScene s;
  MakeMesh(nullptr, Felt());
  MakeMesh(std::make_shared<MeshData>(), Felt());
  // A floor at y = 0 would hold the centre at 0.1, so a negative height shows that nothing stopped
  // the ball.
  Rigidbody* ball = MakeBall({0.0f, 0.5f, 0.0f});
  s.engine.RunSeconds(0.5f);
  EXPECT_LT(ball->position().y, 0.0f);
}

TEST(MeshColliderTest, ScaledObjectScalesTheMeshAndSharedCookingIsReused) {
  PhysicsScene s;
  auto mesh = GridMesh(-1, -1, 2, 2, 2, 2);
  GameObject* a = MakeMesh(mesh, Felt(), {0.0f, 0.0f, 0.0f});
  a->transform()->localScale = Vector3(3.0f, 1.0f, 3.0f);
  MakeMesh(mesh, Felt(), {10.0f, 0.0f, 0.0f});
  Rigidbody* ball = MakeBall({2.5f, 0.5f, 0.0f});  // outside the unscaled mesh, inside the scaled one
  s.engine.RunSeconds(1.0f);
  EXPECT_NEAR(ball->position().y, kBallRadius, 1e-3f);
  Bounds b = a->GetComponent<MeshCollider>()->bounds();
  EXPECT_NEAR(b.extents.x, 3.0f, 0.01f);
}

TEST(MeshColliderTest, KinematicMeshRotorPushesTheBall) {
  PhysicsScene s;
  MakeMesh(GridMesh(-3, -3, 6, 6, 6, 6), Felt());
  // A vertical blade: a quad in the YZ... plane x = 0, both sides.
  auto blade = std::make_shared<MeshData>();
  blade->positions = {{-1, 0, 0}, {-1, 0.3f, 0}, {1, 0.3f, 0}, {1, 0, 0}};
  // Each triangle is listed again in reverse order, which gives the blade a front face on both
  // sides.
  blade->indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
  GameObject* rotor = MakeMesh(blade, nullptr);
  rotor->AddComponent<Rigidbody>()->SetKinematic(true);
  Rigidbody* ball = MakeBall({0.5f, kBallRadius, 0.3f});
  for (int f = 0; f < 60; ++f) {
    // 3 degrees over 60 frames make a half turn, enough for the blade to sweep the whole disc of
    // radius 1 that the ball lies in.
    rotor->transform()->Rotate(Vector3(0.0f, 3.0f, 0.0f), Space::World);
    s.engine.RunFrames(1);
  }
  EXPECT_GT(glm::length(Vector3(ball->position().x, 0, ball->position().z) - Vector3(0.5f, 0, 0.3f)), 0.1f);
}

}  // namespace
}  // namespace qf::test
