// Pieces with a shape of their own: banked quarter turns, a jump over water, a tunnel, and a
// covered chute that drops the course to a lower level.
#include <algorithm>
#include <cmath>

#include "course/course_units.h"
#include "course/mesh_builder.h"
#include "course/piece_builders.h"
#include "course/piece_kit.h"

namespace game::PieceBuilders {

using qf::Vector3;
constexpr float kPi = qf::Mathf::PI;

namespace {

// 0 within `flat` of either end of [0, length], rising smoothly to 1 in the middle.
float Swell(float s, float length, float flat) {
  float span = length - 2 * flat;
  if (s <= flat || s >= length - flat || span <= 0) return 0.0f;
  float t = std::sin(kPi * (s - flat) / span);
  return t * t;
}

}  // namespace

qf::GameObject* Bank(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  // A quarter turn of radius 1.5 tiles round the corner tile, widening and tilting toward the
  // inside in the middle (the outside edge rides up), level and lane-wide at both seams.
  const int turn = info.exitYaw > 0 ? 1 : -1;
  const float r = 1.5f * kTileSize, length = 0.5f * kPi * r, tiltMax = 0.3f;
  const int steps = 40;
  Lane lane;
  for (int i = 0; i <= steps; ++i) {
    float th = 0.5f * kPi * i / steps, s = r * th;
    float b = Swell(s, length, 0.6f);
    float half = kLaneWidth * 0.5f + 0.5f * b;
    LaneFrame f{{turn * (r - r * std::cos(th)), 0, r * std::sin(th)}, {std::cos(th), 0, -turn * std::sin(th)}, half, s};
    // The inside edge stays on the ground; across the lane the felt climbs toward the outside.
    f.tilt = -turn * tiltMax * b;
    f.centre.y = tiltMax * b * half;
    lane.push_back(f);
  }
  LaneStyle style;
  style.rails = Look::Stone;
  AddLane(root->transform(), lane, style);
  return root;
}

qf::GameObject* JumpWater(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  qf::Transform* rt = root->transform();
  // Run-up, a kicker whose lip is 0.35 high at z 3.6, 2.2 of open water, then a landing lane
  // with tall rails to catch the ball.
  const float lip = 3.6f, land = 5.8f;
  auto kicker = [=](float z) {
    float t = std::clamp((z - 1.0f) / (lip - 1.0f), 0.0f, 1.0f);
    return 0.35f * t * t;
  };
  LaneStyle up;
  up.capEnd = true;
  up.rails = Look::Wood;
  AddLane(rt, StraightLane(0, lip, 18, kicker), up, "_Kicker");
  LaneStyle down;
  down.capStart = true;
  down.railHeight = 0.45f;
  AddLane(rt, StraightLane(land, info.exitPosition.z, 8), down, "_Landing");
  AddWater(rt, 0.0f, info.exitPosition.z);
  // Striped marker boards on the lip (decoration).
  qf::MeshData stripe;
  MeshBuilder sb(stripe);
  for (int k = 0; k < 4; ++k) {
    float x = -kLaneWidth * 0.5f + kLaneWidth * (k + 0.5f) / 4;
    sb.Quad({x - 0.15f, 0.356f, lip - 0.25f}, {x - 0.15f, 0.356f, lip - 0.02f}, {x + 0.15f, 0.356f, lip - 0.02f},
            {x + 0.15f, 0.356f, lip - 0.25f}, {0, 1, 0});
  }
  AddVisual(rt, "Lip_Marks", std::move(stripe), Look::Yellow);
  return root;
}

qf::GameObject* Tunnel(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  qf::Transform* rt = root->transform();
  const float len = info.exitPosition.z;
  AddLane(rt, StraightLane(0, len, 8));
  // A stone tunnel over the middle of the lane: walls on the rails and a roof of its own, which
  // the camera sees through when it hides the ball.
  const float z0 = 1.6f, z1 = len - 1.6f, zc = 0.5f * (z0 + z1), inner = kLaneWidth * 0.5f, outer = inner + 0.7f;
  const float top = 0.85f, roof = 0.25f;
  qf::MeshData walls;
  MeshBuilder wb(walls);
  for (float s : {-1.0f, 1.0f})
    wb.Box({s * 0.5f * (inner + outer), 0.5f * (top - kFloorThickness), zc}, {outer - inner, top + kFloorThickness, z1 - z0},
           {1, 0, 0, 0}, 2.0f);
  AddSurface(rt, "Tunnel_Walls", std::move(walls), Look::Stone);
  qf::MeshData lid;
  MeshBuilder(lid).Box({0, top + 0.5f * roof, zc}, {2 * outer, roof, z1 - z0}, {1, 0, 0, 0}, 2.0f);
  // A turf roof (one object, so the whole roof turns see-through when it hides the ball).
  AddSurface(rt, "Tunnel_Roof", std::move(lid), Look::Leaf);
  // White keystones over both mouths: a surface of their own too, so they turn see-through when
  // the camera looks at the ball through them.
  qf::MeshData keys;
  MeshBuilder kb(keys);
  for (float z : {z0 - 0.04f, z1 + 0.04f}) kb.Box({0, top + 0.12f, z}, {2 * inner + 0.3f, 0.26f, 0.1f}, {1, 0, 0, 0}, 2.0f);
  AddSurface(rt, "Tunnel_Keystones", std::move(keys), Look::White);
  return root;
}

qf::GameObject* ChuteDrop(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  qf::Transform* rt = root->transform();
  // Level to z 2.4, a covered chute down to the exit's height by z 7.6, then level again.
  const float a = 2.4f, b = 7.6f, drop = -info.exitPosition.y, len = info.exitPosition.z;
  auto h = [=](float z) {
    if (z <= a) return 0.0f;
    if (z >= b) return -drop;
    return -drop * 0.5f * (1.0f - std::cos(kPi * (z - a) / (b - a)));
  };
  const float side = 0.55f;
  AddLane(rt, StraightLane(0, a, 4, h), {}, "_Top");
  LaneStyle chute;
  chute.railHeight = side;
  chute.rails = Look::Wood;
  // Fine strips, so a fast ball does not lift off the ridges where the chute tips over.
  AddLane(rt, StraightLane(a, b, 64, h), chute, "_Chute");
  AddLane(rt, StraightLane(b, len, 6, h), {}, "_Bottom");
  // The cover keeps a fast ball in the chute; it is glass, so the ball stays in sight.
  qf::MeshData cover;
  const float w = kLaneWidth * 0.5f + kRailWidth;
  MeshBuilder(cover).Grid(
      27, 2,
      [&](int row, int c) {
        float z = a + (b - a) * row / 26;
        return Vector3(c ? w : -w, h(z) + side, z);
      },
      [&](int row, int c) { return qf::Vector2(static_cast<float>(c), row / 26.0f * 3); }, {0, -1, 0});
  AddSurface(rt, "Chute_Cover", std::move(cover), Look::Glass);
  // Stone piers under the upper end, down to the lower level's ground (decoration).
  qf::MeshData piers;
  MeshBuilder pb(piers);
  const float ground = -drop - 2.0f, pierTop = -kFloorThickness;
  for (float z : {0.7f, 2.2f, 3.9f})
    for (float s : {-1.0f, 1.0f}) {
      float t = h(z) + pierTop;
      pb.Box({s * 1.1f, 0.5f * (t + ground), z}, {0.3f, t - ground, 0.3f}, {1, 0, 0, 0}, 2.0f);
    }
  AddVisual(rt, "Piers", std::move(piers), Look::Stone);
  return root;
}

}  // namespace game::PieceBuilders
