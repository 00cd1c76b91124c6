// Wide pieces: open greens of 2x2 and 3x3 tiles, greens with posts, bumpers, a pond or open
// edges, the fork round an island, and the wide end greens with the cup (one behind a hump).
#include <cmath>
#include <string>

#include "course/course_units.h"
#include "course/green_geometry.h"
#include "course/mesh_builder.h"
#include "course/piece_builders.h"
#include "course/piece_kit.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physic_material.h"
#include "platform/render/primitives.h"

namespace game::PieceBuilders {

using qf::Vector3;

namespace {

// The green rectangle covering a piece's cells, entered from the back at x = 0 and left by its
// exit anchor (front, left or right side).
GreenDesc GreenFor(const PieceInfo& info) {
  GreenDesc g;
  int i0 = 99, i1 = -99, j1 = 0;
  for (auto [i, j] : info.cells) {
    i0 = std::min(i0, i);
    i1 = std::max(i1, i);
    j1 = std::max(j1, j);
  }
  const float h = kTileSize * 0.5f;
  g.x0 = kTileSize * i0 - h;
  g.x1 = kTileSize * i1 + h;
  g.z0 = 0;
  g.z1 = kTileSize * (j1 + 1);
  g.openings.push_back({GreenSide::Back, 0});
  if (info.role == PieceRole::End) return g;
  if (info.exitYaw > 45) g.openings.push_back({GreenSide::Right, info.exitPosition.z});
  else if (info.exitYaw < -45) g.openings.push_back({GreenSide::Left, info.exitPosition.z});
  else g.openings.push_back({GreenSide::Front, info.exitPosition.x});
  return g;
}

bool Is(const PieceInfo& info, const char* name) { return std::string(info.name) == name; }

// A round post standing on the felt (static surface: it merges into the world collider).
void Posts(qf::Transform* root, const std::vector<Vector3>& at, float radius, const std::string& name) {
  qf::MeshData posts, caps;
  MeshBuilder pb(posts), cb(caps);
  for (const Vector3& p : at) {
    pb.Cylinder({p.x, -0.02f, p.z}, radius, radius, 0.42f, 16, false, false);
    cb.Cylinder({p.x, 0.40f, p.z}, radius + 0.02f, radius * 0.6f, 0.08f, 16, true, false);
  }
  AddSurface(root, name, std::move(posts), Look::White);
  AddSurface(root, name + "_Caps", std::move(caps), Look::Red);
}

// Round rubber bumpers: a primitive collider of their own with a bouncy material (kept out of the
// world collider, which only takes mesh colliders), so the ball comes off them livelier than off
// a wall.
void Bumpers(qf::Transform* root, const std::vector<Vector3>& at, float radius) {
  static const auto rubber = [] {
    auto m = std::make_shared<qf::PhysicMaterial>("Bumper");
    m->bounciness = 0.8f;
    m->bounceCombine = qf::PhysicMaterialCombine::Maximum;
    return m;
  }();
  int n = 0;
  for (const Vector3& p : at) {
    qf::GameObject* b = AddEmpty(root, "Bumper_" + std::to_string(n++), {p.x, 0, p.z});
    qf::MeshData body, ring;
    MeshBuilder(body).Cylinder({0, -0.02f, 0}, radius, radius, 0.34f, 24, false, false);
    MeshBuilder(ring).Cylinder({0, 0.32f, 0}, radius, radius * 0.7f, 0.06f, 24, true, false);
    AddVisual(b->transform(), "Bumper_Body", std::move(body), Look::Red);
    AddVisual(b->transform(), "Bumper_Top", std::move(ring), Look::White);
    auto* c = b->AddComponent<qf::CapsuleCollider>();
    c->radius = radius;
    c->height = 2 * radius + 0.6f;
    c->center = {0, 0.16f, 0};
    c->sharedMaterial = rubber;
  }
}

// A raised island of rock with shrubs on it (static surfaces).
void Island(qf::Transform* root, float x0, float z0, float x1, float z1, const std::string& name) {
  AddBoxSurface(root, name, {(x0 + x1) * 0.5f, 0.15f, (z0 + z1) * 0.5f}, {x1 - x0, 0.62f, z1 - z0}, Look::Stone);
  qf::MeshData leaves;
  MeshBuilder lb(leaves);
  int n = 0;
  for (float x = x0 + 0.5f; x < x1 - 0.3f; x += 0.9f)
    for (float z = z0 + 0.5f; z < z1 - 0.3f; z += 1.1f, ++n) {
      float r = 0.22f + 0.08f * static_cast<float>(n % 3);
      lb.Cylinder({x, 0.46f, z}, r, 0.03f, 0.5f + 0.1f * static_cast<float>(n % 2), 8, false, true);
    }
  AddVisual(root, name + "_Shrubs", std::move(leaves), Look::Leaf);
}

}  // namespace

qf::GameObject* Green(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  qf::Transform* rt = root->transform();
  GreenDesc g = GreenFor(info);
  if (Is(info, Pieces::GreenPond)) {
    // A pond left of the middle: the wide way round is right, the short way a narrow strip left.
    g.holes.push_back({-3.9f, 3.9f, 0.6f, 8.1f});
  } else if (Is(info, Pieces::GreenOpen)) {
    // No side walls: water on both sides, and a low ridge across the middle to judge.
    g.openSides = {GreenSide::Left, GreenSide::Right};
    g.height = [](float, float z) { return 0.12f * Bell(z - 6.0f, 1.2f); };
  }
  AddGreen(rt, g);
  if (Is(info, Pieces::GreenPosts)) {
    // Posts in a staggered double row: the straight line to the exit is blocked.
    Posts(rt, {{-3.0f, 0, 4.2f}, {0.0f, 0, 4.8f}, {3.0f, 0, 4.2f}, {-1.5f, 0, 7.5f}, {1.5f, 0, 7.5f}, {-4.2f, 0, 8.4f}, {4.2f, 0, 8.4f}},
          0.16f, "Posts");
  } else if (Is(info, Pieces::GreenBumpers)) {
    Bumpers(rt, {{0.0f, 0, 5.0f}, {-2.6f, 0, 7.6f}, {2.6f, 0, 7.6f}}, 0.5f);
  } else if (Is(info, Pieces::Fork) || Is(info, Pieces::ForkShortcut)) {
    // The island splits the green into a left and a right way that meet again before the exit;
    // the shortcut leaves a channel through the island, the ball's width and a little.
    if (Is(info, Pieces::ForkShortcut)) {
      Island(rt, -2.2f, 3.6f, -0.34f, 8.4f, "Island_Left");
      Island(rt, 0.34f, 3.6f, 2.2f, 8.4f, "Island_Right");
    } else {
      Island(rt, -2.2f, 3.6f, 2.2f, 8.4f, "Island");
    }
  }
  return root;
}

qf::GameObject* EndGreen(const PieceInfo& info) {
  qf::GameObject* root = NewPiece(info);
  GreenDesc g = GreenFor(info);
  // The cup stands 3.6 short of the far edge, in the tile the exit anchor points into.
  g.cup = true;
  g.cupX = info.exitPosition.x;
  g.cupZ = info.exitPosition.z - 3.6f;
  if (Is(info, Pieces::EndGreenHump)) {
    // A hump across the green in front of the cup: too soft and the ball rolls back, too hard
    // and it runs past.
    g.height = [](float, float z) { return 0.2f * Bell(z - 5.4f, 1.5f); };
  }
  AddGreen(root->transform(), g);
  return root;
}

}  // namespace game::PieceBuilders
