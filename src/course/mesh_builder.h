// MeshBuilder: appends faces to a qf::MeshData for the procedural course pieces. Faces are given
// with the side they should face; the builder orders each triangle so that it is clockwise seen
// from that side (the winding the renderer and the mesh colliders expect).
#pragma once

#include <array>
#include <functional>

#include "platform/core/mesh_data.h"

namespace game {

class MeshBuilder {
 public:
  explicit MeshBuilder(qf::MeshData& mesh) : m_(mesh) {}

  uint32_t Vertex(const qf::Vector3& p, const qf::Vector3& n, const qf::Vector2& uv);
  // Triangle of existing vertices, turned to face `facing`.
  void Tri(uint32_t a, uint32_t b, uint32_t c, const qf::Vector3& facing);
  // Flat quad a-b-c-d (in order around its edge) facing `facing`; uvs in the same order.
  void Quad(const qf::Vector3& a, const qf::Vector3& b, const qf::Vector3& c, const qf::Vector3& d,
            const qf::Vector3& facing, qf::Vector2 uvA = {0, 0}, qf::Vector2 uvB = {0, 1},
            qf::Vector2 uvC = {1, 1}, qf::Vector2 uvD = {1, 0});
  // A rows x cols grid of vertices point(r, c) with smooth normals, facing `facing`.
  void Grid(int rows, int cols, const std::function<qf::Vector3(int, int)>& point,
            const std::function<qf::Vector2(int, int)>& uv, const qf::Vector3& facing);
  // Box from its centre, size and rotation; uvs in world units times uvScale.
  void Box(const qf::Vector3& centre, const qf::Vector3& size, const qf::Quaternion& rot = {1, 0, 0, 0},
           float uvScale = 1.0f);
  // Cylinder (or cone) along +Y from base centre; inward = faces turned to the inside.
  void Cylinder(const qf::Vector3& base, float radiusBottom, float radiusTop, float height, int segments,
                bool capTop, bool capBottom, bool inward = false);
  // Horizontal disc at centre facing up (or down).
  void Disc(const qf::Vector3& centre, float radius, int segments, bool facingUp = true);

 private:
  qf::MeshData& m_;
};

}  // namespace game
