/*
 * Widens a polyline into a strip: each point yields two vertices pushed apart at right angles to
 * both the line and the view direction, and each segment yields two triangles wound towards the
 * eye.
 */
#include "platform/render/ribbon.h"

namespace qf {

void BuildRibbon(const std::vector<RibbonPoint>& pts, const Vector3& eye, MeshData& out) {
  out.positions.clear();
  out.normals.clear();
  out.uvs.clear();
  out.colors.clear();
  out.indices.clear();
  if (pts.size() < 2) return;
  const size_t n = pts.size();
  Vector3 lastSide(1, 0, 0);
  for (size_t i = 0; i < n; ++i) {
    Vector3 prev = pts[i > 0 ? i - 1 : i].position, next = pts[i + 1 < n ? i + 1 : i].position;
    Vector3 tangent = Vec3::Normalized(next - prev);
    Vector3 toEye = Vec3::Normalized(eye - pts[i].position);
    Vector3 side = Vec3::Normalized(Vec3::Cross(tangent, toEye));
    // Reusing the previous point's side keeps the width from collapsing to zero; a first point
    // with no side of its own falls back to +X.
    if (side == Vector3(0.0f)) side = lastSide;  // looking straight down the line
    lastSide = side;
    Vector3 h = side * (pts[i].width * 0.5f);
    for (int k = 0; k < 2; ++k) {
      out.positions.push_back(pts[i].position + (k ? h : -h));
      out.normals.push_back(toEye);
      out.uvs.push_back({pts[i].u, static_cast<float>(k)});
      out.colors.push_back(pts[i].color);
    }
  }
  // Point i owns vertices 2i and 2i + 1, so segment 1 uses vertices 2 to 5.
  for (uint32_t i = 0; i + 1 < n; ++i) {
    uint32_t a = i * 2, b = a + 1, c = a + 2, d = a + 3;
    // Both orders are pushed as needed so the strip's front faces the camera.
    auto tri = [&](uint32_t x, uint32_t y, uint32_t z) {
      Vector3 f = Vec3::Cross(out.positions[y] - out.positions[x], out.positions[z] - out.positions[x]);
      if (Vec3::Dot(f, eye - out.positions[x]) < 0) std::swap(y, z);
      out.indices.insert(out.indices.end(), {x, y, z});
    };
    tri(a, c, b);
    tri(b, c, d);
  }
}

}  // namespace qf
