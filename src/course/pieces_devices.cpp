// Device pieces: booster pad, portal pair, glass pane; and the end pieces with the cup.
#include <cmath>

#include "course/course_units.h"
#include "course/devices/booster.h"
#include "course/devices/breaking_glass.h"
#include "course/devices/portal_script.h"
#include "course/devices/surface_animators.h"
#include "course/mesh_builder.h"
#include "course/piece_builders.h"
#include "course/piece_kit.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"

namespace game::PieceBuilders {

using qf::Vector3;

qf::GameObject* Booster(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  AddLane(root->transform(), StraightLane(0, kTileSize, 4));
  // The pad object carries the trigger and the scripts, and its visual is a child, so both share
  // the origin at z 2 and the numbers below are relative to that.
  qf::GameObject* pad = AddEmpty(root->transform(), "Booster", {0, 0, 2.0f});
  qf::MeshData m;
  // Raised 0.006 above the felt so the two surfaces do not flicker into each other. The texture's
  // u runs along z, the way the ball travels, and v runs across the lane.
  MeshBuilder(m).Quad({-0.6f, 0.006f, -0.6f}, {-0.6f, 0.006f, 0.6f}, {0.6f, 0.006f, 0.6f}, {0.6f, 0.006f, -0.6f}, {0, 1, 0},
                      {0, 0}, {1, 0}, {1, 1}, {0, 1});
  AddVisual(pad->transform(), "Booster_Pad", std::move(m), Look::Booster);
  AddBox(pad, {0, 0.15f, 0}, {1.2f, 0.3f, 1.2f}, true);
  // Qualified because inside this namespace the plain name Booster finds the builder function, not
  // the component.
  pad->AddComponent<game::Booster>();
  pad->AddComponent<TilingAnimation>();
  return root;
}

namespace {

// An arch of two posts and a beam, purple and glowing; `collider` makes the posts solid.
void Arch(qf::Transform* parent, const std::string& name, float z, bool collider) {
  qf::MeshData m;
  MeshBuilder b(m);
  // Posts 0.12 wide at 0.56 leave an opening from -0.5 to 0.5, and the beam's underside is at 0.86
  // - 0.06 = 0.8. The veil in Portal fills exactly this 1.0 by 0.8 opening, so change them
  // together.
  for (float s : {-1.0f, 1.0f}) b.Box({s * 0.56f, 0.4f, z}, {0.12f, 0.8f, 0.12f}, {1, 0, 0, 0}, 2.0f);
  b.Box({0, 0.86f, z}, {1.24f, 0.12f, 0.12f}, {1, 0, 0, 0}, 2.0f);
  if (collider) AddSurface(parent, name, std::move(m), Look::Portal);
  else AddVisual(parent, name, std::move(m), Look::Portal);
}

}  // namespace

qf::GameObject* Portal(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  AddLane(root->transform(), StraightLane(0, 2 * kTileSize, 8));
  Arch(root->transform(), "Portal_Frame_In", 2.0f, true);
  // A wall behind the entry: a ball that misses the portal comes back.
  AddBoxSurface(root->transform(), "Portal_Wall", {0, 0.25f, 3.0f}, {kLaneWidth, 0.5f, 0.2f}, Look::Brick);
  qf::GameObject* in = AddEmpty(root->transform(), "Portal_In", {0, 0, 2.0f});
  // As wide as the opening but 0.7 high, and only 0.2 deep, so the ball must get between the posts
  // to touch it. The veil is render only and does not block the way.
  AddBox(in, {0, 0.35f, 0}, {1.0f, 0.7f, 0.2f}, true);
  qf::MeshData veil;
  MeshBuilder(veil).Quad({-0.5f, 0.0f, 0}, {-0.5f, 0.8f, 0}, {0.5f, 0.8f, 0}, {0.5f, 0.0f, 0}, {0, 0, -1});
  AddVisual(in->transform(), "Portal_Veil", std::move(veil), Look::Portal);
  auto* p = in->AddComponent<Portal_Script>();
  // The exit anchor marks a ball centre, not a floor point: one radius plus 0.02 keeps the ball
  // just clear of the felt. It lies at z 6, beyond the wall at z 3.
  p->Pos = AddEmpty(root->transform(), "Portal_Exit", {0, kBallRadius + 0.02f, 6.0f})->transform();
  Arch(root->transform(), "Portal_Frame_Out", 6.0f, false);
  qf::GameObject* marker = AddVisual(root->transform(), "Portal_Marker", qf::Primitives::UVSphere(0.08f, 12, 8), Look::Portal);
  marker->transform()->localPosition = {0, 1.15f, 6.0f};
  marker->AddComponent<YAnimator>();
  return root;
}

qf::GameObject* Glass(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  AddLane(root->transform(), StraightLane(0, kTileSize, 4));
  qf::MeshData frame;
  MeshBuilder fb(frame);
  // Half the lane plus half a rail centres each post on its rail, so the frame leaves the full
  // lane width free for the pane.
  float px = kLaneWidth * 0.5f + kRailWidth * 0.5f;
  for (float s : {-1.0f, 1.0f}) fb.Box({s * px, 0.45f, 2.0f}, {kRailWidth, 0.9f, 0.16f}, {1, 0, 0, 0}, 2.0f);
  AddSurface(root->transform(), "Glass_Frame", std::move(frame), Look::Metal);
  qf::GameObject* whole = AddEmpty(root->transform(), "WholeGlass", {0, 0, 2.0f});
  Vector3 pane(kLaneWidth, 0.7f, 0.04f);
  AddVisual(whole->transform(), "Pane", BoxMesh({0, 0.35f, 0}, pane), Look::Glass);
  // A primitive box on the pane's own object, since a mesh collider would be merged into the world
  // collider. It is solid, not a trigger, and matches the visible pane.
  AddBox(whole, {0, 0.35f, 0}, pane);
  qf::GameObject* shattered = AddEmpty(root->transform(), "ShatteredGlass", {0, 0, 2.0f});
  qf::MeshData shards;
  MeshBuilder sb(shards);
  for (int i = 0; i < 14; ++i) {
    // Fixed formulas instead of random numbers, so the scatter is the same every time. x runs from
    // -1.1 to 1.11 and z stays within 0.05 to 0.45, on the far side of the pane.
    float x = -1.1f + 0.17f * i, z = 0.2f * std::sin(i * 2.3f) + 0.25f;
    sb.Box({x, 0.02f, z}, {0.12f, 0.01f, 0.08f + 0.04f * (i % 3)}, qf::Quat::Euler(0, 37.0f * i, 0), 1.0f);
  }
  AddVisual(shattered->transform(), "Shards", std::move(shards), Look::Glass);
  auto* g = whole->AddComponent<BreakingGlass>();
  g->WholeGlass = whole;
  g->ShatteredGlass = shattered;
  return root;
}

qf::GameObject* EndHole(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  std::string name = info.name;
  bool bank = name == Pieces::EndHoleBank;
  float z0 = bank ? kTileSize : 0.0f;  // the cup tile starts here
  float y = bank ? kSlopeRise : 0.0f;
  float cz = z0 + 2.2f;
  float hw = kLaneWidth * 0.5f;
  qf::Transform* rt = root->transform();
  if (bank) {
    // Half a cosine wave: 0 at the start, half the rise at mid-tile and kSlopeRise at the end,
    // level at both ends. It therefore meets the raised cup tile without a step.
    auto h = [](float z) { return kSlopeRise * 0.5f * (1.0f - std::cos(qf::Mathf::PI * z / kTileSize)); };
    AddLane(rt, StraightLane(0, kTileSize, 16, h), {}, "_Bank");
  }
  // The cup tile: felt in three parts around the square with the hole, rails and slab along it.
  qf::GameObject* cupTile = AddEmpty(rt, "Hole", {0, y, 0});
  qf::Transform* ct = cupTile->transform();
  qf::MeshData felt, cup, rails;
  // The middle part is a square as wide as the lane, so the strips stop at cz - hw and resume at
  // cz + hw. Moving the cup must leave hw free on both sides of it within the tile.
  AddFelt(felt, StraightLane(z0, cz - hw, 1));
  AddFeltWithCup(felt, cup, cz);
  AddFelt(felt, StraightLane(cz + hw, z0 + kTileSize, 1));
  Lane whole = StraightLane(z0, z0 + kTileSize, 4);
  AddRails(rails, whole, true, true, kRailHeight);
  AddSlab(rails, whole, true, true, false, false);
  AddEndWall(rails, z0 + kTileSize, 0.0f, 0.2f, kRailHeight, false);
  AddSurface(ct, "Felt", std::move(felt), Look::Felt);
  AddSurface(ct, "Rails", std::move(rails), Look::Brick);
  AddSurface(ct, "Cup", std::move(cup), Look::Cup);
  if (name == Pieces::EndHoleRing) {
    // Bumper posts around the cup, with gaps to aim through.
    qf::MeshData posts;
    MeshBuilder pb(posts);
    for (int k = 0; k < 6; ++k) {
      // Angles start at 30 degrees, so no post stands at 0 or 180 and the straight line to the cup
      // is open. Neighbouring centres are 0.62 apart, which leaves gaps of 0.62 - 2 * 0.08 = 0.46.
      float a = qf::Mathf::Deg2Rad * (30.0f + 60.0f * k);
      pb.Cylinder({0.62f * std::sin(a), 0, cz + 0.62f * std::cos(a)}, 0.08f, 0.08f, 0.22f, 12, true, false);
    }
    AddSurface(ct, "Bumpers", std::move(posts), Look::Yellow);
  }
  AddCupFittings(ct, {0, 0, cz});
  return root;
}

}  // namespace game::PieceBuilders
