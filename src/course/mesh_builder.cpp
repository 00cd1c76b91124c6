// MeshBuilder faces.
#include "course/mesh_builder.h"

#include <cmath>

namespace game {

using qf::Vector2;
using qf::Vector3;

// Appends vertices and triangles to a mesh, turning faces toward a direction the caller gives.
// Vertex adds a point and returns its index, and Tri joins existing indices and settles the
// winding. Quad, Grid and Disc build on those two, while Box is made of quads and Cylinder of
// quads and discs. Existing data is not removed, so one mesh can collect many shapes.
uint32_t MeshBuilder::Vertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
  m_.positions.push_back(p);
  m_.normals.push_back(n);
  m_.uvs.push_back(uv);
  return static_cast<uint32_t>(m_.positions.size() - 1);
}

void MeshBuilder::Tri(uint32_t a, uint32_t b, uint32_t c, const Vector3& facing) {
  const Vector3 &pa = m_.positions[a], &pb = m_.positions[b], &pc = m_.positions[c];
  Vector3 n = glm::cross(pb - pa, pc - pa);
  // Drops triangles with almost no area, whose direction could not be trusted; their vertices stay
  // in the mesh.
  if (glm::dot(n, n) < 1e-14f) return;
  // cross(b - a, c - a) points to the side from which a, b, c run clockwise.
  if (glm::dot(n, facing) < 0) std::swap(b, c);
  m_.indices.insert(m_.indices.end(), {a, b, c});
}

void MeshBuilder::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& facing,
                       Vector2 uvA, Vector2 uvB, Vector2 uvC, Vector2 uvD) {
  // The cross product of the diagonals still gives a normal when two neighbouring corners
  // coincide, as at the tip of a cone. For a unit square (0,0,0), (0,0,1), (1,0,1), (1,0,0) it is
  // (0, 2, 0), twice the area.
  Vector3 n = glm::cross(c - a, d - b);
  if (glm::dot(n, facing) < 0) n = -n;
  n = qf::Vec3::Normalized(n);
  // Four new vertices for each quad keep its shading flat and its edges sharp against neighbouring
  // faces.
  uint32_t ia = Vertex(a, n, uvA), ib = Vertex(b, n, uvB), ic = Vertex(c, n, uvC), id = Vertex(d, n, uvD);
  Tri(ia, ib, ic, n);
  Tri(ia, ic, id, n);
}

void MeshBuilder::Grid(int rows, int cols, const std::function<Vector3(int, int)>& point,
                       const std::function<Vector2(int, int)>& uv, const Vector3& facing) {
  // The mesh may already hold other shapes, so grid indices count from here.
  uint32_t base = static_cast<uint32_t>(m_.positions.size());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) Vertex(point(r, c), Vector3(0.0f), uv(r, c));
  auto at = [&](int r, int c) { return base + static_cast<uint32_t>(r * cols + c); };
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < cols; ++c) {
      uint32_t a = at(r, c), b = at(r + 1, c), cc = at(r + 1, c + 1), d = at(r, c + 1);
      Vector3 n = glm::cross(m_.positions[cc] - m_.positions[a], m_.positions[d] - m_.positions[b]);
      if (glm::dot(n, facing) < 0) n = -n;
      // The sum uses normals that are not yet unit length, so larger cells weigh more in the
      // smoothed result.
      for (uint32_t v : {a, b, cc, d}) m_.normals[v] += n;
      Tri(a, b, cc, n);
      Tri(a, cc, d, n);
    }
  for (uint32_t v = base; v < m_.positions.size(); ++v) {
    Vector3 n = qf::Vec3::Normalized(m_.normals[v]);
    // A vertex whose cells have all collapsed has no usable sum and takes the facing direction
    // instead.
    m_.normals[v] = glm::dot(n, n) > 0 ? n : qf::Vec3::Normalized(facing);
  }
}

void MeshBuilder::Box(const Vector3& centre, const Vector3& size, const qf::Quaternion& rot, float uvScale) {
  Vector3 h = size * 0.5f;
  // Takes corner signs of -1 or 1, scales them to half the size and rotates them about the centre.
  auto P = [&](float x, float y, float z) { return centre + rot * Vector3(x * h.x, y * h.y, z * h.z); };
  auto uvq = [&](float w, float hgt) {
    return std::array<Vector2, 4>{Vector2(0, 0), Vector2(0, hgt * uvScale), Vector2(w * uvScale, hgt * uvScale),
                                  Vector2(w * uvScale, 0)};
  };
  struct Face {
    Vector3 n, a, b, c, d;
    float w, hh;
  };
  Face faces[] = {
      {{0, 1, 0}, P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), size.x, size.z},
      {{0, -1, 0}, P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1), size.x, size.z},
      {{1, 0, 0}, P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), size.z, size.y},
      {{-1, 0, 0}, P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1), size.z, size.y},
      {{0, 0, 1}, P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1), size.x, size.y},
      {{0, 0, -1}, P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1), size.x, size.y},
  };
  for (const Face& f : faces) {
    auto u = uvq(f.w, f.hh);
    Quad(f.a, f.b, f.c, f.d, rot * f.n, u[0], u[1], u[2], u[3]);
  }
}

void MeshBuilder::Cylinder(const Vector3& base, float rb, float rt, float height, int segments, bool capTop,
                           bool capBottom, bool inward) {
  // Texture widths follow the wider end, so on a cone the texture narrows toward the other end.
  float circumference = 2.0f * qf::Mathf::PI * std::max(rb, rt);
  for (int i = 0; i < segments; ++i) {
    float a0 = 2.0f * qf::Mathf::PI * i / segments, a1 = 2.0f * qf::Mathf::PI * (i + 1) / segments;
    Vector3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
    Vector3 b0 = base + d0 * rb, b1 = base + d1 * rb;
    Vector3 t0 = base + d0 * rt + Vector3(0, height, 0), t1 = base + d1 * rt + Vector3(0, height, 0);
    // Only picks the side to face; Quad works out the real normal, including the slope of a cone.
    Vector3 mid = qf::Vec3::Normalized(d0 + d1);
    float u0 = circumference * i / segments, u1 = circumference * (i + 1) / segments;
    Quad(b0, t0, t1, b1, inward ? -mid : mid, {u0, 0}, {u0, height}, {u1, height}, {u1, 0});
  }
  if (capTop) Disc(base + Vector3(0, height, 0), rt, segments, !inward);
  if (capBottom) Disc(base, rb, segments, inward);
}

void MeshBuilder::Disc(const Vector3& centre, float radius, int segments, bool facingUp) {
  Vector3 n(0, facingUp ? 1.0f : -1.0f, 0);
  uint32_t c = Vertex(centre, n, {0.5f, 0.5f});
  uint32_t first = 0, prev = 0;
  for (int i = 0; i <= segments; ++i) {
    float a = 2.0f * qf::Mathf::PI * i / segments;
    Vector3 d(std::sin(a), 0, std::cos(a));
    // The last step reuses the first rim vertex, so the fan closes exactly despite rounding in the
    // angle.
    uint32_t v = i < segments ? Vertex(centre + d * radius, n, {0.5f + 0.5f * d.x, 0.5f + 0.5f * d.z}) : first;
    if (i == 0) first = v;
    else Tri(c, prev, v, n);
    prev = v;
  }
}

}  // namespace game
