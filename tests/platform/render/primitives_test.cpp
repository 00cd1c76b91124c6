// Procedural meshes: valid indices, unit normals, triangles wound clockwise from their front
// (the winding the renderer culls with and mesh colliders read), and the mesh helpers.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/mesh_tools.h"
#include "platform/render/primitives.h"

using namespace qf;

namespace {

struct Named {
  const char* name;
  MeshData mesh;
};

// The meshes are built anew on each call. The name is more than a label for failures:
// ClosedShapesFaceOutward skips the plane by comparing it.
std::vector<Named> AllPrimitives() {
  Primitives::GolfBallOptions small;
  small.segments = 48;
  small.rings = 32;
  small.dimples = 60;
  return {{"plane", Primitives::Plane(4, 6, 3, 5)},    {"box", Primitives::Box({1, 2, 3})},
          {"cylinder", Primitives::Cylinder(0.5f, 2)}, {"capsule", Primitives::Capsule(0.5f, 2.5f)},
          {"sphere", Primitives::UVSphere(0.7f)},      {"golf ball", Primitives::GolfBall(small)},
          {"sports ball", Primitives::SportsBall()}};
}

// Fraction of a mesh's triangles whose face points the same way as their vertex normals.
void ExpectWellFormed(const Named& p) {
  SCOPED_TRACE(p.name);
  const MeshData& m = p.mesh;
  std::string why;
  // This comes first because the triangle loop below uses the indices unchecked and reads three at
  // a time. A failed ASSERT leaves just this helper, so the caller's loop goes on to the next
  // mesh.
  ASSERT_TRUE(MeshTools::Validate(m, &why)) << why;
  ASSERT_FALSE(m.empty());
  ASSERT_EQ(m.normals.size(), m.positions.size());
  ASSERT_EQ(m.uvs.size(), m.positions.size());
  for (const Vector3& n : m.normals) ASSERT_NEAR(Vec3::Magnitude(n), 1.0f, 1e-4f);
  for (const Vector2& uv : m.uvs) {
    ASSERT_GE(uv.x, -1e-5f);
    ASSERT_LE(uv.x, 1 + 1e-5f);
    ASSERT_GE(uv.y, -1e-5f);
    ASSERT_LE(uv.y, 1 + 1e-5f);
  }
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const Vector3 &a = m.positions[m.indices[i]], &b = m.positions[m.indices[i + 1]], &c = m.positions[m.indices[i + 2]];
    // For a = (0,0,0), b = (0,0,1), c = (1,0,0) the cross product is (0,1,0), the side from which
    // the triangle looks clockwise. A triangle with no area gives zero and fails the check below
    // as well.
    Vector3 face = Vec3::Cross(b - a, c - a);
    // Corner normals differ on curved shapes, so their sum stands for the triangle's general
    // direction.
    Vector3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
    ASSERT_GT(Vec3::Dot(face, n), 0.0f) << "triangle " << i / 3 << " is wound against its normals";
  }
}

TEST(PrimitivesTest, EveryPrimitiveIsWellFormed) {
  for (const Named& p : AllPrimitives()) ExpectWellFormed(p);
}

TEST(PrimitivesTest, ClosedShapesFaceOutward) {
  // Normals of a convex solid point away from its centre.
  for (const Named& p : AllPrimitives()) {
    // The plane is open and lies in y = 0 with normals straight up, so position and normal are
    // perpendicular and the dot product would be 0.
    if (std::string(p.name) == "plane") continue;
    SCOPED_TRACE(p.name);
    // A vertex position serves as the direction from the centre, which requires the shapes to be
    // centred on the origin.
    for (size_t i = 0; i < p.mesh.positions.size(); ++i)
      ASSERT_GT(Vec3::Dot(p.mesh.positions[i], p.mesh.normals[i]), 0.0f) << "vertex " << i;
  }
}

TEST(PrimitivesTest, PlaneFacesUpAndSizesMatch) {
  MeshData plane = Primitives::Plane(4, 6, 2, 2);
  for (const Vector3& n : plane.normals) EXPECT_EQ(n, Vector3(0, 1, 0));
  // The bounds start inside out so that the first vertex replaces both. A 4 by 6 plane centred on
  // the origin then gives -2 to 2 in x and -3 to 3 in z.
  Vector3 lo(1e9f), hi(-1e9f);
  for (const Vector3& p : plane.positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  EXPECT_EQ(lo, Vector3(-2, 0, -3));
  EXPECT_EQ(hi, Vector3(2, 0, 3));
}

TEST(PrimitivesTest, GolfBallHasDimplesInItsSurface) {
  Primitives::GolfBallOptions o;
  // With a radius of 1, a vertex's distance from the centre reads directly as a fraction of the
  // radius.
  o.radius = 1.0f;
  MeshData ball = Primitives::GolfBall(o);
  int pressed = 0, tilted = 0;
  for (size_t i = 0; i < ball.positions.size(); ++i) {
    float r = Vec3::Magnitude(ball.positions[i]);
    EXPECT_LE(r, 1.0f + 1e-5f);
    EXPECT_GE(r, 1.0f - o.dimpleDepth - 1e-5f);
    // Pressed vertices sit more than 0.5% below the full radius. Tilted ones have a normal more
    // than about 2.6 degrees off the outward direction, since cos 2.6° is roughly 0.999, so the
    // shading must follow the dimples too.
    if (r < 0.995f) ++pressed;
    if (Vec3::Dot(ball.normals[i], ball.positions[i] / r) < 0.999f) ++tilted;
  }
  // Most of the surface lies in some dimple.
  EXPECT_GT(pressed, static_cast<int>(ball.positions.size()) / 3);
  EXPECT_GT(tilted, static_cast<int>(ball.positions.size()) / 3);
  // A smooth sports ball has none.
  MeshData smooth = Primitives::SportsBall(1.0f);
  for (const Vector3& p : smooth.positions) EXPECT_NEAR(Vec3::Magnitude(p), 1.0f, 1e-5f);
}

TEST(MeshToolsTest, AppendTransformsAndKeepsWindingUnderMirroring) {
  MeshData box = Primitives::Box();
  struct Case {
    const char* name;
    Matrix4 m;
  } cases[] = {
      {"moved", glm::translate(Matrix4(1.0f), Vector3(5, 0, 0))},
      {"scaled unevenly", glm::scale(Matrix4(1.0f), Vector3(2, 0.5f, 3))},
      {"mirrored", glm::scale(Matrix4(1.0f), Vector3(-1, 1, 1))},
  };
  // Mirroring flips the winding, so Append has to reverse the triangles to keep them clockwise.
  // Uneven scaling would leave an up normal 0.5 long unless it is normalised again.
  for (const Case& c : cases) {
    // Starting from a non-empty mesh makes Append shift the new indices past the vertices already
    // there.
    MeshData dst = Primitives::Plane();
    size_t before = dst.positions.size();
    MeshTools::Append(dst, box, c.m);
    ASSERT_EQ(dst.positions.size(), before + box.positions.size());
    ExpectWellFormed({c.name, dst});
  }
}

TEST(MeshToolsTest, AppendFillsMissingAttributes) {
  // This mesh has no normals or uvs. It is appended to a full mesh and then a full mesh is
  // appended after it, because the gap has to be filled in either order for the arrays to stay as
  // long as positions.
  MeshData bare;
  bare.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  bare.indices = {0, 1, 2};
  MeshData dst = Primitives::Box();
  MeshTools::Append(dst, bare);
  EXPECT_TRUE(MeshTools::Validate(dst));
  MeshData first;
  MeshTools::Append(first, bare);
  MeshTools::Append(first, Primitives::Box());
  EXPECT_TRUE(MeshTools::Validate(first));
  EXPECT_EQ(first.normals.size(), first.positions.size());
}

TEST(MeshToolsTest, ValidateNamesTheFault) {
  MeshData good = Primitives::Box();
  struct Case {
    const char* fault;
    void (*spoil)(MeshData&);
    const char* expect;
  } cases[] = {
      {"index out of range", [](MeshData& m) { m.indices[4] = 9999; }, "out of range"},
      {"partial triangle", [](MeshData& m) { m.indices.push_back(0); }, "multiple of 3"},
      {"short normals", [](MeshData& m) { m.normals.pop_back(); }, "normal"},
      {"short uvs", [](MeshData& m) { m.uvs.resize(2); }, "uv"},
      {"nan position", [](MeshData& m) { m.positions[0].x = NAN; }, "non-finite"},
  };
  EXPECT_TRUE(MeshTools::Validate(good));
  for (const Case& c : cases) {
    // Spoiling a fresh copy keeps each case down to a single fault, so the message found must come
    // from that fault.
    MeshData m = good;
    c.spoil(m);
    std::string why;
    EXPECT_FALSE(MeshTools::Validate(m, &why)) << c.fault;
    EXPECT_NE(why.find(c.expect), std::string::npos) << c.fault << ": " << why;
  }
}

}  // namespace
