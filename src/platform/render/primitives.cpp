#include "platform/render/primitives.h"

#include <cmath>

#include "platform/render/mesh_tools.h"

namespace qf::Primitives {
namespace {
constexpr float kTau = 2.0f * Mathf::PI;

uint32_t Vert(MeshData& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// Grid of (cols+1) x (rows+1) vertices from at(u, v) -> position and normal; quads split in two.
template <class F>
void Grid(MeshData& m, int cols, int rows, F at) {
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= cols; ++i) {
      Vector2 uv(static_cast<float>(i) / cols, static_cast<float>(j) / rows);
      Vector3 p, n;
      at(uv, &p, &n);
      Vert(m, p, n, uv);
    }
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) {
      uint32_t a = base + j * (cols + 1) + i, b = a + 1, c = a + cols + 1, d = c + 1;
      MeshTools::AddTriangle(m, a, c, b);
      MeshTools::AddTriangle(m, b, c, d);
    }
}

// Lat-long sphere: rows from the south pole (v = 0) to the north pole (v = 1).
void LatLong(MeshData& m, float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  Grid(m, segments, rings, [&](Vector2 uv, Vector3* p, Vector3* n) {
    float lat = (uv.y - 0.5f) * Mathf::PI;  // -pi/2 at the bottom
    float lon = uv.x * kTau;                 // u = 0 and 1 meet on -Z; u = 0.5 faces +Z
    float cl = (uv.y <= 0.0f || uv.y >= 1.0f) ? 0.0f : std::cos(lat);  // exact poles
    Vector3 d(cl * std::sin(lon), std::sin(lat), -cl * std::cos(lon));
    *n = d;
    *p = d * radius;
  });
}
}  // namespace

MeshData Plane(float width, float depth, int segmentsX, int segmentsZ) {
  MeshData m;
  m.name = "Plane";
  Grid(m, std::max(segmentsX, 1), std::max(segmentsZ, 1), [&](Vector2 uv, Vector3* p, Vector3* n) {
    *p = Vector3((uv.x - 0.5f) * width, 0.0f, (uv.y - 0.5f) * depth);
    *n = Vector3(0, 1, 0);
  });
  return m;
}

MeshData Box(const Vector3& size) {
  MeshData m;
  m.name = "Box";
  Vector3 h = size * 0.5f;
  // Each face: normal, then the axes its u and v run along.
  const Vector3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& f : faces)
    Grid(m, 1, 1, [&](Vector2 uv, Vector3* p, Vector3* n) {
      *n = f[0];
      *p = (f[0] + f[1] * (uv.x * 2 - 1) + f[2] * (uv.y * 2 - 1)) * h;
    });
  return m;
}

MeshData Cylinder(float radius, float height, int segments) {
  MeshData m;
  m.name = "Cylinder";
  segments = std::max(segments, 3);
  float hh = height * 0.5f;
  Grid(m, segments, 1, [&](Vector2 uv, Vector3* p, Vector3* n) {
    float a = uv.x * kTau;
    *n = Vector3(std::sin(a), 0, -std::cos(a));
    *p = *n * radius + Vector3(0, (uv.y - 0.5f) * height, 0);
  });
  for (int side = -1; side <= 1; side += 2) {
    Vector3 n(0, static_cast<float>(side), 0);
    uint32_t centre = Vert(m, {0, hh * side, 0}, n, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (int i = 0; i <= segments; ++i) {
      float a = static_cast<float>(i) / segments * kTau;
      Vector2 c(std::sin(a), -std::cos(a));
      Vert(m, {c.x * radius, hh * side, c.y * radius}, n, {0.5f + c.x * 0.5f, 0.5f + c.y * 0.5f});
    }
    for (int i = 0; i < segments; ++i) MeshTools::AddTriangle(m, centre, first + i, first + i + 1);
  }
  return m;
}

MeshData Capsule(float radius, float height, int segments, int rings) {
  MeshData m;
  m.name = "Capsule";
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  rings += rings % 2;  // an even count puts a ring on the equator, where the halves part
  const float offset = std::max(0.0f, height * 0.5f - radius);
  const float length = std::max(height, 2.0f * radius);
  const int eq = rings / 2;
  // Rows of the lat-long sphere; the equator row appears twice, once for each half, and the
  // quads between those two rows form the cylinder.
  std::vector<std::pair<int, float>> rows;
  for (int j = 0; j <= rings; ++j) {
    if (j <= eq) rows.push_back({j, -1.0f});
    if (j >= eq) rows.push_back({j, 1.0f});
  }
  const uint32_t cols = static_cast<uint32_t>(segments) + 1;
  for (auto [j, side] : rows)
    for (int i = 0; i <= segments; ++i) {
      float lat = (static_cast<float>(j) / rings - 0.5f) * Mathf::PI;
      float lon = static_cast<float>(i) / segments * kTau;
      float cl = (j == 0 || j == rings) ? 0.0f : std::cos(lat);
      Vector3 d(cl * std::sin(lon), std::sin(lat), -cl * std::cos(lon));
      Vector3 p = d * radius + Vector3(0, side * offset, 0);
      Vert(m, p, d, {static_cast<float>(i) / segments, (p.y + length * 0.5f) / length});
    }
  for (uint32_t r = 0; r + 1 < rows.size(); ++r)
    for (uint32_t i = 0; i + 1 < cols; ++i) {
      uint32_t a = r * cols + i, b = a + 1, c = a + cols, d = c + 1;
      MeshTools::AddTriangle(m, a, c, b);
      MeshTools::AddTriangle(m, b, c, d);
    }
  return m;
}

MeshData UVSphere(float radius, int segments, int rings) {
  MeshData m;
  m.name = "UVSphere";
  LatLong(m, radius, segments, rings);
  return m;
}

MeshData GolfBall(const GolfBallOptions& o) {
  MeshData m;
  m.name = "GolfBall";
  LatLong(m, o.radius, o.segments, o.rings);
  // Dimple centres spread evenly by the golden-angle spiral.
  int count = std::max(o.dimples, 1);
  std::vector<Vector3> centres(count);
  const float golden = Mathf::PI * (3.0f - std::sqrt(5.0f));
  for (int i = 0; i < count; ++i) {
    float y = 1.0f - 2.0f * (i + 0.5f) / count;
    float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    centres[i] = Vector3(std::cos(golden * i) * r, y, std::sin(golden * i) * r);
  }
  const float capAngle = 0.93f * std::sqrt(4.0f / count);  // dimples almost touch
  const float depth = o.dimpleDepth * o.radius;
  for (size_t v = 0; v < m.positions.size(); ++v) {
    Vector3 d = m.normals[v];
    float best = -2.0f;
    int bestIndex = 0;
    for (int i = 0; i < count; ++i) {
      float c = Vec3::Dot(d, centres[i]);
      if (c > best) {
        best = c;
        bestIndex = i;
      }
    }
    float theta = std::acos(Mathf::Clamp(best, -1.0f, 1.0f));
    if (theta >= capAngle) continue;
    float t = theta / capAngle;
    float dr = -depth * (1.0f - t * t);                   // pressed in, deepest at the centre
    float slope = 2.0f * depth * t / capAngle;            // dr/dtheta
    Vector3 away = Vec3::Normalized(d - centres[bestIndex] * best);  // tangent away from the centre
    m.positions[v] = d * (o.radius + dr);
    // The wall of the dimple faces its centre; exaggerate a little so it reads at small sizes.
    m.normals[v] = Vec3::Normalized(d * (o.radius + dr) - away * slope * 2.2f);
  }
  return m;
}

MeshData SportsBall(float radius) {
  MeshData m = UVSphere(radius, 64, 48);
  m.name = "SportsBall";
  return m;
}

}  // namespace qf::Primitives
