// Lane geometry: felt grids, rails, slabs and the cup.
#include "course/lane_geometry.h"

#include <cmath>

#include "course/course_units.h"
#include "course/mesh_builder.h"

namespace game {

using qf::Vector2;
using qf::Vector3;

namespace {
// Turns runs of cross-section frames into the triangles of course pieces: felt on top, rails along
// the edges, a slab below, plus end walls and a felt square with a round cup hole. StraightLane or
// ArcLane makes the frames, and AddFelt, AddRails and AddSlab each work from such a run, so parts
// built from the same run meet along their edges. Faces are appended through MeshBuilder, so
// several parts can share one mesh. Nothing is kept between calls.
const Vector3 kUp(0, 1, 0);
}

// Makes steps + 1 frames, both ends included, so steps must be at least 1. Without a height
// function the felt lies at y = 0, and without a width function it has the normal lane width. The
// texture distance is z itself, not the distance from z0, so two runs that meet at one z agree on
// the texture there.
Lane StraightLane(float z0, float z1, int steps, const std::function<float(float)>& height,
                  const std::function<float(float)>& halfWidth) {
  Lane lane;
  for (int i = 0; i <= steps; ++i) {
    float z = z0 + (z1 - z0) * i / steps;
    float y = height ? height(z) : 0.0f;
    float w = halfWidth ? halfWidth(z) : kLaneWidth * 0.5f;
    lane.push_back({{0, y, z}, {1, 0, 0}, w, z});
  }
  return lane;
}

// Walks a quarter circle of radius r around (turn * r, 0, 0). At the last step with turn = 1 the
// angle is 90 degrees, which gives centre (r, 0, r) and right (0, 0, -1), the right-hand side when
// heading +X. The texture distance is the arc length along the middle.
Lane ArcLane(int turn, int steps) {
  Lane lane;
  float r = kTileSize * 0.5f;
  for (int i = 0; i <= steps; ++i) {
    float th = 0.5f * qf::Mathf::PI * i / steps;
    Vector3 c(turn * (r - r * std::cos(th)), 0, r * std::sin(th));
    Vector3 right(std::cos(th), 0, -turn * std::sin(th));
    lane.push_back({c, right, kLaneWidth * 0.5f, r * th});
  }
  return lane;
}

void AddFelt(qf::MeshData& mesh, const Lane& lane) {
  MeshBuilder b(mesh);
  b.Grid(
      static_cast<int>(lane.size()), kAcross + 1,
      [&](int r, int c) {
        const LaneFrame& f = lane[r];
        // Maps columns 0 to kAcross onto the width: with 8 cells, column 0 is the left edge, 4 the
        // centre and 8 the right edge.
        return f.At(f.halfWidth * (2.0f * c / kAcross - 1.0f));
      },
      [&](int r, int c) {
        const LaneFrame& f = lane[r];
        return Vector2(f.halfWidth * (2.0f * c / kAcross - 1.0f), f.s) * 0.5f;
      },
      kUp);
}

// Needs at least two frames, because the end directions are taken from neighbouring frames even
// when no cap is asked for.
void AddRails(qf::MeshData& mesh, const Lane& lane, bool left, bool right, float height, bool capStart, bool capEnd) {
  MeshBuilder b(mesh);
  int rows = static_cast<int>(lane.size());
  for (int side : {-1, 1}) {
    if ((side < 0 && !left) || (side > 0 && !right)) continue;
    auto edge = [&](int r) { return lane[r].At(lane[r].halfWidth * side); };
    // Leaves out the tilt, so the top of a rail stays level across its width even on a banked
    // lane.
    auto out = [&](int r) { return lane[r].right * (kRailWidth * side); };
    Vector3 drop(0, -kFloorThickness, 0), lift(0, height, 0);
    // Inner face, top, outer face: three strips along the lane (uv: along, up).
    struct Strip {
      std::function<Vector3(int, int)> p;
      float vSpan;
    };
    // Each strip becomes its own grid, so normals are smoothed along the lane but the rail's long
    // edges stay sharp. The outer face reaches down by kFloorThickness, which is why AddSlab makes
    // no side face where there is a rail.
    Strip strips[] = {
        {[&](int r, int c) { return edge(r) + (c ? lift : Vector3(0.0f)); }, height},
        {[&](int r, int c) { return edge(r) + lift + (c ? out(r) : Vector3(0.0f)); }, kRailWidth},
        {[&](int r, int c) { return edge(r) + out(r) + (c ? lift : drop); }, height + kFloorThickness},
    };
    Vector3 facings[] = {Vector3(0.0f), kUp, Vector3(0.0f)};
    // One facing from the middle frame serves a whole strip. On a quarter turn the end frames are
    // 45 degrees from it, so the dot product stays near 0.7 and no cell flips; a bend of more than
    // 90 degrees from the middle would turn faces the wrong way.
    for (int k = 0; k < 3; ++k) {
      // The inner face looks into the lane, the outer face away from it.
      Vector3 facing = k == 1 ? kUp : lane[rows / 2].right * static_cast<float>(k == 0 ? -side : side);
      (void)facings;
      b.Grid(rows, 2, strips[k].p, [&](int r, int c) { return Vector2(lane[r].s, c * strips[k].vSpan) * 2.0f; },
             facing);
    }
    auto cap = [&](int r, const Vector3& facing) {
      Vector3 e = edge(r), o = e + out(r);
      b.Quad(e + drop, e + lift, o + lift, o + drop, facing);
    };
    Vector3 startDir = qf::Vec3::Normalized(lane[0].centre - lane[1].centre);
    Vector3 endDir = qf::Vec3::Normalized(lane[rows - 1].centre - lane[rows - 2].centre);
    if (capStart) cap(0, startDir);
    if (capEnd) cap(rows - 1, endDir);
  }
}

void AddSlab(qf::MeshData& mesh, const Lane& lane, bool railLeft, bool railRight, bool capStart, bool capEnd) {
  MeshBuilder b(mesh);
  int rows = static_cast<int>(lane.size());
  Vector3 drop(0, -kFloorThickness, 0);
  // Widens the bottom by the rail width on a railed side, so that it ends at the foot of the
  // rail's outer face.
  auto outer = [&](int r, int side, bool rail) {
    const LaneFrame& f = lane[r];
    return f.At(f.halfWidth * side) + f.right * ((rail ? kRailWidth : 0.0f) * side);
  };
  b.Grid(
      rows, 2, [&](int r, int c) { return outer(r, c ? 1 : -1, c ? railRight : railLeft) + drop; },
      [&](int r, int c) { return Vector2(c, lane[r].s); }, -kUp);
  for (int side : {-1, 1}) {
    bool rail = side < 0 ? railLeft : railRight;
    if (rail) continue;
    b.Grid(
        rows, 2, [&](int r, int c) { return outer(r, side, false) + (c ? Vector3(0.0f) : drop); },
        [&](int r, int c) { return Vector2(lane[r].s, c * kFloorThickness) * 2.0f; },
        lane[rows / 2].right * static_cast<float>(side));
  }
  auto cap = [&](int r, const Vector3& facing) {
    Vector3 l = outer(r, -1, railLeft), rr = outer(r, 1, railRight);
    Vector3 el = lane[r].At(-lane[r].halfWidth);
    Vector3 er = lane[r].At(lane[r].halfWidth);
    // Slab end below the felt (the rails close their own ends).
    b.Quad(el + drop, el, er, er + drop, facing);
    (void)l;
    (void)rr;
  };
  if (capStart) cap(0, qf::Vec3::Normalized(lane[0].centre - lane[1].centre));
  if (capEnd) cap(rows - 1, qf::Vec3::Normalized(lane[rows - 1].centre - lane[rows - 2].centre));
}

void AddEndWall(qf::MeshData& mesh, float z, float y, float thickness, float height, bool towardPositiveZ) {
  MeshBuilder b(mesh);
  float w = kLaneWidth + 2 * kRailWidth;
  float zc = z + (towardPositiveZ ? thickness * 0.5f : -thickness * 0.5f);
  // The box spans from kFloorThickness below y to height above it, so it closes the slab's depth
  // as well.
  float h = height + kFloorThickness;
  b.Box({0, y - kFloorThickness + h * 0.5f, zc}, {w, h, thickness}, {1, 0, 0, 0}, 2.0f);
}

void AddFeltWithCup(qf::MeshData& felt, qf::MeshData& cup, float cz) {
  MeshBuilder fb(felt), cb(cup);
  const int per = kAcross;  // boundary points per square side
  const int n = per * 4;
  float hw = kLaneWidth * 0.5f;
  Vector3 c(0, 0, cz);
  // Square boundary, clockwise seen from above, starting at the back-left corner.
  std::vector<Vector3> outer, inner;
  for (int i = 0; i < n; ++i) {
    // With per = 8, i = 10 gives side 1 and t = 0.25, a quarter of the way along the right edge. t
    // stays below 1, so each corner appears once, as the start of a side.
    int side = i / per;
    float t = static_cast<float>(i % per) / per;
    float a = -hw + 2 * hw * t;
    Vector3 p;
    switch (side) {
      case 0: p = {a, 0, cz - hw}; break;   // front edge (toward the entry), left to right
      case 1: p = {hw, 0, cz - hw + 2 * hw * t}; break;
      case 2: p = {-a, 0, cz + hw}; break;
      default: p = {-hw, 0, cz + hw - 2 * hw * t}; break;
    }
    outer.push_back(p);
    // Pulls each boundary point straight toward the centre onto the rim, which pairs outer[i] with
    // inner[i] for the ring below. The cup radius must be less than half the lane width, or the
    // ring would fold over itself.
    Vector3 d = qf::Vec3::Normalized(p - c);
    inner.push_back(c + d * kCupRadius);
  }
  auto uvOf = [](const Vector3& p) { return Vector2(p.x, p.z) * 0.5f; };
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    uint32_t a = fb.Vertex(outer[i], kUp, uvOf(outer[i])), bb = fb.Vertex(outer[j], kUp, uvOf(outer[j]));
    uint32_t cc = fb.Vertex(inner[j], kUp, uvOf(inner[j])), d = fb.Vertex(inner[i], kUp, uvOf(inner[i]));
    fb.Tri(a, bb, cc, kUp);
    fb.Tri(a, cc, d, kUp);
  }
  // Cup wall: the same rim points, dropping to the bottom; faces look into the cup.
  Vector3 down(0, -kCupDepth, 0);
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    // Points from the middle of this wall segment to the cup's axis, the side the face must show.
    Vector3 mid = c - (inner[i] + inner[j]) * 0.5f;
    mid.y = 0;
    float u0 = static_cast<float>(i) / n * 4, u1 = static_cast<float>(i + 1) / n * 4;
    cb.Quad(inner[i], inner[j], inner[j] + down, inner[i] + down, mid, {u0, 1}, {u1, 1}, {u1, 0}, {u0, 0});
  }
  uint32_t centre = cb.Vertex(c + down, kUp, {0.5f, 0.5f});
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    uint32_t a = cb.Vertex(inner[i] + down, kUp, {0.5f + inner[i].x - c.x, 0.5f + inner[i].z - c.z});
    uint32_t b2 = cb.Vertex(inner[j] + down, kUp, {0.5f + inner[j].x - c.x, 0.5f + inner[j].z - c.z});
    cb.Tri(centre, a, b2, kUp);
  }
}

}  // namespace game
