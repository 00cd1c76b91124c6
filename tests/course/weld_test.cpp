// The weld of the merged world collider: keys on rounded hundredths, halves to even, every
// triangle kept.
#include <gtest/gtest.h>

#include "course/enable_track.h"
#include "course/mesh_weld.h"

using namespace game;
using qf::Vector3;

namespace {

TEST(Round, HalvesGoToTheEvenNeighbourOnTheSinglePrecisionValue) {
  struct Case {
    float in, out;
  } cases[] = {{0.125f, 0.12f}, {0.115f, 0.12f}, {0.135f, 0.14f}, {-0.125f, -0.12f},
               {1.004f, 1.0f},  {1.006f, 1.01f}, {2.0f, 2.0f}};
  for (const Case& c : cases) {
    Vector3 r = Enable_Track::Round({c.in, c.in, c.in}, 2);
    EXPECT_FLOAT_EQ(r.x, c.out) << c.in;
    EXPECT_FLOAT_EQ(r.z, c.out) << c.in;
  }
  EXPECT_FLOAT_EQ(Enable_Track::Round({1.25f, 0, 0}, 1).x, 1.2f);
}

qf::MeshData TwoTriangles(const Vector3& shared1, const Vector3& shared2) {
  // Triangle A: (0,0,0) (1,0,0) shared1; triangle B: shared2 (1,0,0)' (2,0,1). The "shared"
  // corners are given separately so a test can move them apart.
  qf::MeshData m;
  m.positions = {{0, 0, 0}, {1, 0, 0}, shared1, shared2, {1.0f, 0, 0}, {2, 0, 1}};
  m.indices = {0, 1, 2, 3, 4, 5};
  m.normals.assign(6, {0, 1, 0});
  return m;
}

TEST(AutoWeld2, VerticesWithTheSameKeyWeldAndNeighbouringHundredthsStayApart) {
  struct Case {
    const char* what;
    Vector3 a, b;
    size_t vertices;
  } cases[] = {
      // 0.004 apart in every coordinate, both round to (0.50, 0.20, 0.70).
      {"same key", {0.501f, 0.201f, 0.701f}, {0.497f, 0.197f, 0.697f}, 4},
      // 0.004 apart but across a rounding boundary: keys 0.50 and 0.51.
      {"neighbouring hundredths", {0.503f, 0.2f, 0.7f}, {0.507f, 0.2f, 0.7f}, 5},
      {"exactly equal", {3, 1, 2}, {3, 1, 2}, 4},
      {"minus zero and zero", {-0.0f, 0, 0.3f}, {0.0f, 0, 0.3f}, 4},
  };
  for (const Case& c : cases) {
    qf::MeshData m = TwoTriangles(c.a, c.b);
    Enable_Track::AutoWeld2(m);
    EXPECT_EQ(m.positions.size(), c.vertices) << c.what;
    ASSERT_EQ(m.indices.size(), 6u) << c.what;  // every triangle kept
    EXPECT_TRUE(m.normals.empty() && m.uvs.empty()) << c.what;
    for (uint32_t i : m.indices) EXPECT_LT(i, m.positions.size());
  }
}

TEST(AutoWeld2, FirstVertexKeepsItsOwnPositionAndCollapsedTrianglesStay) {
  qf::MeshData m;
  m.positions = {{0.001f, 0, 0}, {0.002f, 0, 0}, {0.003f, 0, 0}, {1, 0, 0}};
  m.indices = {0, 1, 2, 0, 3, 2};
  Enable_Track::AutoWeld2(m);
  ASSERT_EQ(m.positions.size(), 2u);
  EXPECT_FLOAT_EQ(m.positions[0].x, 0.001f);  // unrounded
  EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 0, 0, 0, 1, 0}));
}

}  // namespace
