// The ball's contact pass against a mesh skips only triangles the ball cannot touch and finds the
// same triangles without walking the whole tree: the distance test by region of the triangle, and
// balls on a bumpy mesh moving bit for bit as on the plain Bullet mesh shape.
#include "platform/physics/sphere_reach_mesh.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/platform/physics/physics_fixture.h"

namespace qf::test {
namespace {

struct ReachCase {
  const char* where;
  btVector3 point;
  double distance;  // from the point to the triangle (0,0,0) (1,0,0) (0,0,1)
};

TEST(SphereReachTest, ReachesATriangleExactlyWithinItsDistance) {
  const btVector3 triangle[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  const ReachCase cases[] = {
      {"above the face", {0.25f, 0.5f, 0.25f}, 0.5},
      {"below the face", {0.25f, -0.2f, 0.25f}, 0.2},
      {"beside an edge", {0.5f, 0.0f, -0.3f}, 0.3},
      {"beyond a corner", {1.3f, 0.0f, -0.4f}, 0.5},
      {"beyond the long edge", {0.8f, 0.0f, 0.8f}, 0.6 / std::sqrt(2.0)},
  };
  for (const ReachCase& c : cases) {
    EXPECT_TRUE(SphereReachesTriangle(c.point, c.distance * 1.001, triangle)) << c.where;
    EXPECT_FALSE(SphereReachesTriangle(c.point, c.distance * 0.999, triangle)) << c.where;
  }
  const btVector3 sliver[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  EXPECT_TRUE(SphereReachesTriangle({1.5f, 0.2f, 0.0f}, 0.201, sliver)) << "a flat sliver is its segment";
  EXPECT_FALSE(SphereReachesTriangle({1.5f, 0.2f, 0.0f}, 0.199, sliver));
  const float nan = std::nanf("");
  const btVector3 broken[3] = {{0, 0, 0}, {nan, 0, 0}, {0, 0, 1}};
  EXPECT_TRUE(SphereReachesTriangle({0.0f, 5.0f, 0.0f}, 0.1, broken)) << "no distance, so it is handed on";
}

// A bare Bullet world with one bumpy mesh of small triangles (many in each corner of the ball's
// box) and one ball, on the plain mesh shape or on ours.
struct BareWorld {
  std::vector<float> vertices;
  std::vector<int> indices;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> meshShape;
  std::unique_ptr<btRigidBody> ground;
  btSphereShape sphere{kBallRadius};
  std::vector<std::unique_ptr<btRigidBody>> balls;

  // Balls start at `starts` with `speeds` (one ball each).
  BareWorld(bool reach, const std::vector<btVector3>& starts, const std::vector<btVector3>& speeds) {
    const int n = 150;
    const float cell = 0.04f;
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) {
        float x = (i - n / 2) * cell, z = (j - n / 2) * cell;
        vertices.insert(vertices.end(), {x, 0.02f * std::sin(7.0f * x) * std::cos(5.0f * z), z});
      }
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        int a = i * (n + 1) + j, b = a + 1, c = a + n + 1, d = c + 1;
        indices.insert(indices.end(), {a, b, d, a, d, c});
      }
    array = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(),
                                                         3 * static_cast<int>(sizeof(int)),
                                                         static_cast<int>(vertices.size() / 3), vertices.data(),
                                                         3 * static_cast<int>(sizeof(float)));
    if (reach) meshShape = std::make_unique<SphereReachMesh>(array.get());
    else meshShape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true, true);
    meshShape->setMargin(0.001f);
    ground = std::make_unique<btRigidBody>(0.0f, nullptr, meshShape.get());
    world.addRigidBody(ground.get());
    btVector3 inertia;
    sphere.calculateLocalInertia(0.05f, inertia);
    for (size_t i = 0; i < starts.size(); ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(0.05f, nullptr, &sphere, inertia);
      info.m_rollingFriction = 0.002f;
      auto ball = std::make_unique<btRigidBody>(info);
      ball->setWorldTransform(btTransform(btQuaternion::getIdentity(), starts[i]));
      ball->setLinearVelocity(speeds[i]);
      ball->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(ball.get());
      balls.push_back(std::move(ball));
    }
  }
  ~BareWorld() {
    for (auto& b : balls) world.removeRigidBody(b.get());
    world.removeRigidBody(ground.get());
  }
};

bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0; }

struct RunCase {
  const char* what;
  std::vector<btVector3> starts, speeds;
  int touchingSteps;  // at least this many steps with a ball on the mesh (the fast one hops)
};

// Each ball on our shape moves bit for bit as on the plain one: a ball dropped that rolls across
// the mesh, a fast one that keeps leaving the triangles gathered around it, and two balls that
// ask the same mesh in turn.
TEST(SphereReachMeshTest, BallsMoveBitForBitAsOnThePlainMesh) {
  const RunCase cases[] = {
      {"a ball dropped and rolling", {{-0.9f, 0.3f, -0.7f}}, {{1.6f, 0.0f, 1.1f}}, 200},
      {"a fast ball", {{-2.8f, 0.11f, -0.2f}}, {{8.0f, 0.0f, 1.5f}}, 50},
      {"two balls", {{-0.9f, 0.3f, -0.7f}, {0.9f, 0.12f, 0.6f}}, {{1.6f, 0.0f, 1.1f}, {-3.0f, 0.0f, -1.0f}}, 200},
  };
  for (const RunCase& c : cases) {
    BareWorld plain(false, c.starts, c.speeds), ours(true, c.starts, c.speeds);
    int touching = 0;
    for (int step = 0; step < 400; ++step) {
      plain.world.stepSimulation(1.0f / 250.0f, 0);
      ours.world.stepSimulation(1.0f / 250.0f, 0);
      for (size_t i = 0; i < c.starts.size(); ++i) {
        const btRigidBody& a = *plain.balls[i];
        const btRigidBody& b = *ours.balls[i];
        ASSERT_TRUE(SameBits(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin())) << c.what << ", step " << step;
        for (int r = 0; r < 3; ++r)
          ASSERT_TRUE(SameBits(a.getWorldTransform().getBasis()[r], b.getWorldTransform().getBasis()[r])) << c.what << ", step " << step;
        ASSERT_TRUE(SameBits(a.getLinearVelocity(), b.getLinearVelocity())) << c.what << ", step " << step;
        ASSERT_TRUE(SameBits(a.getAngularVelocity(), b.getAngularVelocity())) << c.what << ", step " << step;
      }
      for (int m = 0; m < plain.dispatcher.getNumManifolds(); ++m)
        touching += plain.dispatcher.getManifoldByIndexInternal(m)->getNumContacts() > 0;
    }
    EXPECT_GT(touching, c.touchingSteps) << c.what << ": the balls spent the run on the mesh";
  }
}

}  // namespace
}  // namespace qf::test
