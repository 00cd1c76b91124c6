// MeshData: plain triangle-mesh data shared by the renderer (drawing) and physics (mesh
// colliders). Procedural primitives and course pieces produce it; nothing here touches GL.
// Winding: triangles are clockwise seen from the side their normal points to (left-handed,
// as the renderer and the mesh colliders expect).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace qf {

struct MeshData {
  std::string name;
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;  // empty or one per position
  std::vector<Vector2> uvs;      // empty or one per position
  std::vector<Color> colors;     // empty or one per position
  std::vector<uint32_t> indices;  // three per triangle

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }
  bool empty() const { return indices.empty(); }
};

}  // namespace qf
