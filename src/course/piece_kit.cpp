// Piece builder steps.
#include "course/piece_kit.h"

#include "course/course_units.h"
#include "course/mesh_builder.h"
#include "course/my_ends.h"
#include "platform/render/mesh_renderer.h"

namespace game {

using qf::Vector3;

// Supplies the shared steps from which pieces are put together. NewPiece comes first and returns
// the root with its exit anchor; the Add steps then fill a local MeshData and move it into a child
// object under the parent they are given. AddSurface makes a child with a collider and AddVisual
// one that is only seen, so the choice between them decides what a ball can touch.
qf::GameObject* NewPiece(const PieceInfo& info) {
  qf::GameObject* root = qf::GameObject::Create(info.name);
  root->AddComponent<Track_Type>();
  auto* ends = root->AddComponent<My_Ends>();
  qf::GameObject* end = AddEmpty(root->transform(), PieceObjects::EndAnchor, info.exitPosition,
                                 qf::Quat::Euler(0, info.exitYaw, 0));
  // The anchor is a child of the root, so the exit moves with the piece.
  ends->Ends.push_back(end->transform());
  return root;
}

void AddLane(qf::Transform* root, const Lane& lane, const LaneStyle& style, const std::string& suffix) {
  qf::MeshData felt, rails;
  AddFelt(felt, lane);
  AddRails(rails, lane, style.railLeft, style.railRight, style.railHeight, style.capStart, style.capEnd);
  // Goes into the rails mesh, so the slab takes the rails' look while the felt stays a separate
  // object.
  AddSlab(rails, lane, style.railLeft, style.railRight, style.capStart, style.capEnd);
  AddSurface(root, "Felt" + suffix, std::move(felt), style.felt);
  AddSurface(root, "Rails" + suffix, std::move(rails), style.rails);
}

qf::MeshData BoxMesh(const Vector3& centre, const Vector3& size, const qf::Quaternion& rot, float uvScale) {
  qf::MeshData m;
  MeshBuilder(m).Box(centre, size, rot, uvScale);
  return m;
}

qf::GameObject* AddBoxSurface(qf::Transform* parent, const std::string& name, const Vector3& centre, const Vector3& size,
                              Look look, bool collider) {
  qf::MeshData m = BoxMesh(centre, size);
  return collider ? AddSurface(parent, name, std::move(m), look) : AddVisual(parent, name, std::move(m), look);
}

void AddWater(qf::Transform* root, float z0, float z1) {
  qf::MeshData m;
  float h = kTileSize * 0.5f;
  // Lies at y = -1.2; v grows by 1 per 2 units of length, so a stretch 12 long repeats the texture
  // 6 times.
  MeshBuilder(m).Quad({-h, -1.2f, z0}, {-h, -1.2f, z1}, {h, -1.2f, z1}, {h, -1.2f, z0}, {0, 1, 0}, {0, 0},
                      {0, (z1 - z0) * 0.5f}, {2, (z1 - z0) * 0.5f}, {2, 0});
  AddVisual(root, "Water", std::move(m), Look::Water);
}

void AddGantry(qf::Transform* root, float z, float beamY, Look look) {
  // Puts the post centres 0.1 outside the rails; posts 0.16 wide then leave a gap of 0.02.
  float x = kLaneWidth * 0.5f + kRailWidth + 0.1f;
  qf::MeshData m;
  MeshBuilder b(m);
  float bottom = -kFloorThickness;
  // Centre and height both come from the post's two ends: bottom, and beamY + 0.1, which is 0.02
  // above the beam's top face.
  for (float s : {-1.0f, 1.0f}) b.Box({s * x, (bottom + beamY + 0.1f) * 0.5f, z}, {0.16f, beamY + 0.1f - bottom, 0.16f}, {1, 0, 0, 0}, 2.0f);
  b.Box({0, beamY, z}, {2 * x + 0.16f, 0.16f, 0.16f}, {1, 0, 0, 0}, 2.0f);
  AddSurface(root, "Gantry", std::move(m), look);
}

void AddCupFittings(qf::Transform* parent, const Vector3& c) {
  qf::MeshData liner;
  MeshBuilder(liner).Cylinder(c + Vector3(0, -0.06f, 0), kCupRadius - 0.004f, kCupRadius - 0.004f, 0.055f, 32, false, false,
                              true);
  AddVisual(parent, "Cup_Liner", std::move(liner), Look::White);
  // End trigger inside the cup (the gameplay's End_Trigger goes on this object).
  qf::GameObject* trig = AddEmpty(parent, PieceObjects::EndTrigger, c + Vector3(0, -kCupDepth + 0.1f, 0));
  AddBox(trig, {0, 0, 0}, {0.4f, 0.2f, 0.4f}, true);
  // Flag pole standing in the cup, with its own mesh collider (kept out of the world collider).
  qf::MeshData poleMesh;
  MeshBuilder(poleMesh).Cylinder({0, 0, 0}, 0.022f, 0.022f, 1.75f, 10, true, false);
  qf::GameObject* pole = AddSurface(parent, PieceObjects::Pole, std::move(poleMesh), Look::White);
  // The mesh is built around the pole's own foot, so moving the object stands it on the cup floor
  // and takes the child flag along.
  pole->transform()->localPosition = c + Vector3(0, -kCupDepth, 0);
  qf::MeshData flag;
  MeshBuilder(flag).Quad({0, 1.25f, 0}, {0, 1.7f, 0}, {0.0f, 1.7f, 0.7f}, {0.0f, 1.25f, 0.7f}, {1, 0, 0});
  qf::GameObject* fl = AddVisual(pole->transform(), PieceObjects::Flag, std::move(flag), Look::Red);
  // The flag is a single quad facing +X; without this its back could be culled.
  fl->GetComponent<qf::MeshRenderer>()->material()->doubleSided = true;
}

}  // namespace game
