// Shared steps of the piece builders: a new piece root (My_Ends, Track_Type, the "End" anchor),
// lanes turned into felt, rails and slab, frames and posts, water under gaps.
#pragma once

#include <string>

#include "course/lane_geometry.h"
#include "course/piece_catalog.h"
#include "course/piece_parts.h"

namespace game {

qf::GameObject* NewPiece(const PieceInfo& info);

struct LaneStyle {
  bool railLeft = true, railRight = true;
  bool capStart = false, capEnd = false;
  float railHeight = 0.3f;
  Look felt = Look::Felt;
  Look rails = Look::Brick;
};
// Felt surface "Felt" and rails + slab surface "Rails" of one lane run.
void AddLane(qf::Transform* root, const Lane& lane, const LaneStyle& style = {}, const std::string& suffix = "");
// A water plane under the tile(s) from z0 to z1 (decoration).
void AddWater(qf::Transform* root, float z0, float z1);
// Two posts standing just outside the rails at z, with a beam across at beamY (static surfaces).
void AddGantry(qf::Transform* root, float z, float beamY, Look look = Look::WoodDark);
// A box as a static surface (mesh collider) or as a decoration.
qf::GameObject* AddBoxSurface(qf::Transform* parent, const std::string& name, const qf::Vector3& centre,
                              const qf::Vector3& size, Look look, bool collider = true);
// The fittings of a cup whose rim centre is at `centre` (felt height): the white liner, the end
// trigger inside it ("End_Trigger") and the flag pole with its flag.
void AddCupFittings(qf::Transform* parent, const qf::Vector3& centre);
qf::MeshData BoxMesh(const qf::Vector3& centre, const qf::Vector3& size, const qf::Quaternion& rot = {1, 0, 0, 0},
                     float uvScale = 2.0f);

}  // namespace game
