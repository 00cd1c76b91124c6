// Pieces that carry a moving obstacle. Moving parts get a kinematic body and primitive colliders
// (they push the ball and stay out of the world collider); frames and houses are static surfaces.
#include "course/course_units.h"
#include "course/mesh_builder.h"
#include "course/obstacles/auto_door.h"
#include "course/obstacles/bridge.h"
#include "course/obstacles/hanging_ball.h"
#include "course/obstacles/moving_platforms.h"
#include "course/obstacles/rotating_bridge.h"
#include "course/obstacles/spinners.h"
#include "course/obstacles/striker.h"
#include "course/piece_builders.h"
#include "course/piece_kit.h"
#include "platform/render/primitives.h"

namespace game::PieceBuilders {

using qf::Vector3;

namespace {

// Used by pieces whose obstacle stands on an unbroken surface: one lane from z 0 to kTileSize.
// Pieces the ball must cross on a moving part start from Gapped instead.
void Plain(qf::GameObject* root) { AddLane(root->transform(), StraightLane(0, kTileSize, 4)); }

// A lane with a gap from z0 to z1 (water below).
void Gapped(qf::GameObject* root, float z0, float z1) {
  // Only the two ends that face the gap are capped: the first lane's far end at z0 and the second
  // lane's near end at z1. The outer ends keep the default style.
  LaneStyle a, b;
  a.capEnd = true;
  b.capStart = true;
  AddLane(root->transform(), StraightLane(0, z0, 4), a, "_A");
  AddLane(root->transform(), StraightLane(z1, kTileSize, 4), b, "_B");
  // The water covers the piece's full length, not just the stretch between z0 and z1.
  AddWater(root->transform(), 0, kTileSize);
}

// A moving box: visual, collider and kinematic body on one object.
qf::GameObject* MovingBox(qf::Transform* parent, const std::string& name, const Vector3& pos, const Vector3& centre,
                          const Vector3& size, Look look) {
  // centre and size are relative to the new object, whose origin is the point a script moves or
  // turns it by, so an off-centre box gives a hinged part. The mesh and the collider take the same
  // pair and must stay equal, or the ball would hit something other than what is drawn.
  qf::GameObject* go = AddEmpty(parent, name, pos);
  qf::GameObject* vis = AddVisual(go->transform(), name + "_Mesh", BoxMesh(centre, size), look);
  (void)vis;
  AddBox(go, centre, size);
  // The body is made once the collider is in place, the order HangingBall, Rotor and RotatingFan
  // keep too.
  MakeKinematic(go);
  return go;
}

}  // namespace

// The Pendulum object sits at the pivot and carries rope, bob and collider below it, so turning
// that one object swings them all. Hanging straight down, the bob's underside is at 1.9 - 1.55 -
// 0.25 = 0.1 above y 0.
qf::GameObject* HangingBall(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  Plain(root);
  const float pivotY = 1.9f, arm = 1.55f, bob = 0.25f;
  AddGantry(root->transform(), 2.0f, pivotY + 0.05f);
  qf::GameObject* pend = AddEmpty(root->transform(), "Pendulum", {0, pivotY, 2.0f});
  AddVisual(pend->transform(), "Rope", BoxMesh({0, -arm * 0.5f, 0}, {0.04f, arm, 0.04f}), Look::Metal);
  qf::GameObject* ball = AddVisual(pend->transform(), "Bob", qf::Primitives::UVSphere(bob, 24, 16), Look::Red);
  ball->transform()->localPosition = {0, -arm, 0};
  // The collider belongs to the pendulum that gets the kinematic body, offset to the bob's centre
  // with the bob's radius; the Bob object is only drawn. Changing arm or bob moves both together.
  AddSphere(pend, {0, -arm, 0}, bob);
  MakeKinematic(pend);
  // One builder serves two pieces. The std::string makes this a comparison of text; a name other
  // than HangingBall2 gets the HangingBall script.
  if (std::string(info.name) == Pieces::HangingBall2) pend->AddComponent<game::HangingBall2>();
  else pend->AddComponent<game::HangingBall>();
  return root;
}

// Each platform is 0.96 long, so at the start they cover z 1.02 to 1.98 and 2.02 to 2.98 of the
// gap from 1 to 3, leaving 0.02 at the banks and 0.04 between them. The box centre at -0.1 with a
// height of 0.2 puts their tops at y 0.
qf::GameObject* MovingPlatforms(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  Gapped(root, 1.0f, 3.0f);
  auto* mp = root->AddComponent<game::MovingPlatforms>();
  Vector3 size(1.2f, 0.2f, 0.96f);
  mp->Platform1 = MovingBox(root->transform(), "Platform1", {0, 0, 1.5f}, {0, -0.1f, 0}, size, Look::Wood)->transform();
  mp->Platform2 = MovingBox(root->transform(), "Platform2", {0, 0, 2.5f}, {0, -0.1f, 0}, size, Look::Wood)->transform();
  return root;
}

qf::GameObject* AutoDoor(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  Plain(root);
  // Gate: posts on the rails and a lintel.
  qf::MeshData frame;
  MeshBuilder fb(frame);
  // Centre line of a rail: posts as wide as the rail then stand exactly on it and leave the full
  // lane width open.
  float px = kLaneWidth * 0.5f + kRailWidth * 0.5f;
  for (float s : {-1.0f, 1.0f}) fb.Box({s * px, 0.7f, 2.0f}, {kRailWidth, 1.4f, 0.3f}, {1, 0, 0, 0}, 2.0f);
  // The lintel fills y 1.2 to 1.4, ending level with the tops of the posts.
  fb.Box({0, 1.3f, 2.0f}, {kLaneWidth, 0.2f, 0.3f}, {1, 0, 0, 0}, 2.0f);
  AddSurface(root->transform(), "Gate", std::move(frame), Look::Stone);
  auto* door = root->AddComponent<Auto_Door>();
  // The door is 0.04 narrower than the lane, 0.02 free on each side, and its lower edge starts at
  // 0.26 - 0.25 = 0.01, so it touches neither posts nor lane.
  door->Door = MovingBox(root->transform(), "Door", {0, 0.26f, 2.0f}, {0, 0, 0}, {kLaneWidth - 0.04f, 0.5f, 0.12f}, Look::Red)
                   ->transform();
  // Both markers hang on the root rather than on the door, so they stay put while it moves.
  // Pos_Down repeats the door's starting point; at Pos_Up the door fills y 0.55 to 1.05, still
  // below the lintel at 1.2.
  door->Pos_Down = AddEmpty(root->transform(), "Pos_Down", {0, 0.26f, 2.0f})->transform();
  door->Pos_Up = AddEmpty(root->transform(), "Pos_Up", {0, 0.8f, 2.0f})->transform();
  return root;
}

qf::GameObject* Striker(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  Plain(root);
  qf::GameObject* s = MovingBox(root->transform(), "Striker", {-0.85f, 0, 2.0f}, {0, 0.15f, 0}, {0.6f, 0.3f, 0.4f}, Look::Yellow);
  // The script sits on the moving box itself, not on the root as with the doors and bridges.
  auto* st = s->AddComponent<game::Striker>();
  // PosLeft must match the position the box is built at; with Right as the first target, the first
  // stroke then crosses the whole lane.
  st->PosLeft = {-0.85f, 0, 2.0f};
  st->PosRight = {0.85f, 0, 2.0f};
  st->CurrentTarget = game::Striker::Start_Pos::Right;
  return root;
}

// The plank's origin is the middle of the gap, so it turns about its own centre. Its 2.16 length
// covers z 0.92 to 3.08 of the gap from 0.9 to 3.1, with 0.02 free at each end.
qf::GameObject* RotatingBridge(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  Gapped(root, 0.9f, 3.1f);
  auto* rb = root->AddComponent<game::RotatingBridge>();
  rb->Bridge = MovingBox(root->transform(), "Bridge", {0, 0, 2.0f}, {0, -0.075f, 0}, {0.8f, 0.15f, 2.16f}, Look::Wood)->transform();
  rb->Speed = 180.0f;
  rb->Delay = 3.0f;
  return root;
}

qf::GameObject* Bridge(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  Gapped(root, 1.2f, 2.8f);
  // The pivot's local z runs across the lane, so turning the plank about z lifts its near end.
  qf::GameObject* pivot = AddEmpty(root->transform(), "BridgePivot", {0, 0, 2.8f}, qf::Quat::Euler(0, 90, 0));
  // The plank's origin is the hinge at the far bank, z 2.8, and the box extends from it along
  // local x, which the pivot points back toward the start. It covers 0.01 to 1.59 from the hinge,
  // that is z 2.79 down to 1.21.
  qf::GameObject* plank = MovingBox(pivot->transform(), "Plank", {0, 0, 0}, {0.8f, -0.06f, 0}, {1.58f, 0.12f, 1.0f}, Look::Wood);
  auto* br = root->AddComponent<game::Bridge>();
  br->Obj = plank->transform();
  // The two states share the hinge's position and differ only in rotation. At 70 degrees the free
  // end, 1.59 from the hinge, stands about 1.49 high.
  br->StateClose = AddEmpty(pivot->transform(), "StateClose")->transform();
  br->StateOpen = AddEmpty(pivot->transform(), "StateOpen", {0, 0, 0}, qf::Quat::Euler(0, 0, 70))->transform();
  // Chains to the raised end (decoration).
  AddGantry(root->transform(), 2.9f, 1.2f, Look::WoodDark);
  return root;
}

qf::GameObject* RotatingObstacle(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  Plain(root);
  qf::MeshData hub;
  MeshBuilder(hub).Cylinder({0, 0, 2.0f}, 0.1f, 0.1f, 0.4f, 16, true, false);
  AddSurface(root->transform(), "Hub", std::move(hub), Look::Metal);
  // The bar's origin lies on the hub's axis, so it spins about the hub. The box fills y 0.11 to
  // 0.29, which keeps it clear of the lane and within the hub's 0.4 height.
  qf::GameObject* bar = MovingBox(root->transform(), "Spinner", {0, 0, 2.0f}, {0, 0.2f, 0}, {2.1f, 0.18f, 0.12f}, Look::Red);
  auto* ro = root->AddComponent<Rotating_Obstacle>();
  ro->Obj = bar->transform();
  return root;
}

qf::GameObject* Rotor(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  Plain(root);
  // Windmill house with a tunnel the ball rolls through.
  const float z0 = 2.5f, depth = 1.0f, h = 1.6f, tw = 0.36f, th = 0.45f;
  // Half the house's width, out to the outer edges of the rails.
  float xo = kLaneWidth * 0.5f + kRailWidth;
  qf::MeshData house;
  MeshBuilder hb(house);
  float zc = z0 + depth * 0.5f;
  // tw is half the tunnel's width. Each side wall runs from tw to xo, and the third box closes the
  // space above the opening from th to h, which leaves a tunnel 0.72 wide and 0.45 high.
  hb.Box({-(xo + tw) * 0.5f, h * 0.5f, zc}, {xo - tw, h, depth}, {1, 0, 0, 0}, 2.0f);
  hb.Box({(xo + tw) * 0.5f, h * 0.5f, zc}, {xo - tw, h, depth}, {1, 0, 0, 0}, 2.0f);
  hb.Box({0, th + (h - th) * 0.5f, zc}, {2 * tw, h - th, depth}, {1, 0, 0, 0}, 2.0f);
  AddSurface(root->transform(), "Windmill", std::move(house), Look::White);
  qf::MeshData roof;
  MeshBuilder(roof).Cylinder({0, h, zc}, xo * 1.05f, 0.02f, 0.9f, 4, false, true);
  AddVisual(root->transform(), "Roof", std::move(roof), Look::Red);
  // The hub is 0.12 in front of the house wall, so the blades, 0.05 thick, turn without touching
  // it. A blade ends 1.05 from the hub, 0.07 above y 0 when it points straight down.
  qf::GameObject* rotor = AddEmpty(root->transform(), "Rotor", {0, 1.12f, z0 - 0.12f});
  for (int k = 0; k < 4; ++k) {
    // Starting at 45 degrees leaves the tunnel mouth between two blades at first.
    qf::GameObject* blade = AddEmpty(rotor->transform(), "Blade", {0, 0, 0}, qf::Quat::Euler(0, 0, 45.0f + 90.0f * k));
    AddVisual(blade->transform(), "Blade_Mesh", BoxMesh({0, 0.55f, 0}, {0.24f, 1.0f, 0.05f}), Look::WoodDark);
    AddBox(blade, {0, 0.55f, 0}, {0.24f, 1.0f, 0.05f});
  }
  AddVisual(rotor->transform(), "Hub", BoxMesh({0, 0, -0.04f}, {0.18f, 0.18f, 0.1f}), Look::Metal);
  // The blades have colliders but no body of their own; the one kinematic body on the rotor
  // carries all four.
  MakeKinematic(rotor);
  rotor->AddComponent<game::Rotor>()->Speed = 70.0f;
  return root;
}

qf::GameObject* RotatingFan(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  Plain(root);
  AddGantry(root->transform(), 2.25f, 1.2f, Look::Metal);
  AddBoxSurface(root->transform(), "Fan_Rod", {0, 0.9f, 2.25f}, {0.06f, 0.6f, 0.06f}, Look::Metal);
  // The fan turns at z 2.0, in front of the gantry at 2.25, and Fan_Hub reaches back from 1.95 to
  // 2.25 to meet the rod. Along its middle a paddle ends 0.54 from the centre, 0.02 less than the
  // hub's height.
  qf::GameObject* fan = AddEmpty(root->transform(), "Fan", {0, 0.56f, 2.0f});
  for (int k = 0; k < 3; ++k) {
    qf::GameObject* paddle = AddEmpty(fan->transform(), "Paddle", {0, 0, 0}, qf::Quat::Euler(0, 0, 120.0f * k));
    AddVisual(paddle->transform(), "Paddle_Mesh", BoxMesh({0, 0.29f, 0}, {0.32f, 0.5f, 0.06f}), Look::Blue);
    AddBox(paddle, {0, 0.29f, 0}, {0.32f, 0.5f, 0.06f});
  }
  AddVisual(fan->transform(), "Fan_Hub", BoxMesh({0, 0, 0.1f}, {0.12f, 0.12f, 0.3f}), Look::Metal);
  MakeKinematic(fan);
  fan->AddComponent<game::RotatingFan>()->Speed = 100.0f;
  return root;
}

}  // namespace game::PieceBuilders
