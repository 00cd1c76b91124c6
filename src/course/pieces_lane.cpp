// Plain lane pieces: start block, straight, bends, slopes, bump, dip, ramp with a gap, narrow bridge.
#include <cmath>

#include "course/course_units.h"
#include "course/mesh_builder.h"
#include "course/piece_builders.h"
#include "course/piece_kit.h"

namespace game::PieceBuilders {

using qf::Vector3;
constexpr float kPi = qf::Mathf::PI;

qf::GameObject* Start(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  AddLane(root->transform(), StraightLane(0, kTileSize, 4));
  qf::MeshData wall;
  AddEndWall(wall, 0.0f, 0.0f, 0.2f, kRailHeight, true);
  AddSurface(root->transform(), "Back_Wall", std::move(wall), Look::Brick);
  // Tee mat: a wooden square the ball is placed on (decoration, flush with the felt).
  qf::MeshData mat;
  MeshBuilder(mat).Quad({-0.35f, 0.004f, 0.65f}, {-0.35f, 0.004f, 1.35f}, {0.35f, 0.004f, 1.35f},
                        {0.35f, 0.004f, 0.65f}, {0, 1, 0});
  AddVisual(root->transform(), "Tee", std::move(mat), Look::WoodDark);
  // The same z as the middle of the mat, 1.0. The height is that of the ball's centre, with 0.005
  // to spare so it does not start inside the felt.
  AddEmpty(root->transform(), PieceObjects::StartPosition, {0, kBallRadius + 0.005f, 1.0f});
  return root;
}

qf::GameObject* Straight(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  AddLane(root->transform(), StraightLane(0, kTileSize, 4));
  return root;
}

qf::GameObject* Bend(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  // Only the sign of the exit yaw counts: positive gives 1, anything else -1.
  AddLane(root->transform(), ArcLane(info.exitYaw > 0 ? 1 : -1, 16));
  return root;
}

qf::GameObject* Slope(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  // The sign comes from the catalog's exit height, so one builder serves climbs and descents;
  // halfway along, the lane is at half the rise.
  float rise = info.exitPosition.y;
  // Cosine profile: level at both seams, so pieces meet without a kink.
  auto h = [rise](float z) { return rise * 0.5f * (1.0f - std::cos(kPi * z / kTileSize)); };
  AddLane(root->transform(), StraightLane(0, kTileSize, 16, h));
  return root;
}

qf::GameObject* BumpOrDip(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  // Any name other than Bump gets the dip.
  float amp = std::string(info.name) == Pieces::Bump ? 0.18f : -0.18f;
  auto h = [amp](float z) {
    // Squaring the sine makes the slope zero at both seams as well as the height; the full 0.18 is
    // reached at mid-tile.
    float s = std::sin(kPi * z / kTileSize);
    return amp * s * s;
  };
  AddLane(root->transform(), StraightLane(0, kTileSize, 16, h));
  return root;
}

qf::GameObject* RampGap(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  // Kicker from z 0 to 3 (flat start, 0.3 high at the lip), a gap, then the landing.
  auto kicker = [](float z) { return 0.3f * (z / 3.0f) * (z / 3.0f); };
  LaneStyle up;
  up.capEnd = true;
  up.rails = Look::Wood;
  AddLane(root->transform(), StraightLane(0, 3.0f, 12, kicker), up, "_Ramp");
  LaneStyle land;
  land.capStart = true;
  // The landing starts at z 4.6 and height 0, so the ball has 1.6 to cross and 0.3 to fall.
  AddLane(root->transform(), StraightLane(4.6f, 2 * kTileSize, 4), land, "_Landing");
  AddWater(root->transform(), 0.0f, 2 * kTileSize);
  return root;
}

qf::GameObject* NarrowBridge(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  const float wide = kLaneWidth * 0.5f, narrow = 0.45f;
  // Half-width eased from wide to narrow, halfway there at z 0.6 and without a corner at either
  // end. Nothing is clamped, so it holds only for z from 0 to 1.2.
  auto in = [=](float z) {
    float t = z / 1.2f;
    return wide + (narrow - wide) * t * t * (3 - 2 * t);
  };
  // The mirror image of the way in. It equals the plank's 0.45 at z 2.8 only while kTileSize - 2.8
  // is 1.2, so these lengths must change together.
  auto out = [=](float z) { return in(kTileSize - z); };
  AddLane(root->transform(), StraightLane(0, 1.2f, 6, nullptr, in), {}, "_In");
  LaneStyle plank;
  plank.felt = Look::Wood;
  plank.rails = Look::WoodDark;
  plank.railHeight = 0.14f;
  AddLane(root->transform(), StraightLane(1.2f, 2.8f, 4, nullptr, [=](float) { return narrow; }), plank, "_Bridge");
  AddLane(root->transform(), StraightLane(2.8f, kTileSize, 6, nullptr, out), {}, "_Out");
  AddWater(root->transform(), 0.0f, kTileSize);
  return root;
}

}  // namespace game::PieceBuilders
