// Weld: one hash lookup per vertex on the rounded position.
#include "course/mesh_weld.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace game {

namespace {

// Merges mesh vertices that round to the same grid position, and joins meshes into one list of
// positions and triangles. Pow10 gives the scale, Scaled rounds to whole numbers, and WeldMesh
// looks those up as a Key to find the vertex to keep. AppendPositions can gather several meshes
// before a weld.
float Pow10(int d) {
  float p = 1.0f;
  for (int i = 0; i < d; ++i) p *= 10.0f;
  for (int i = 0; i > d; --i) p /= 10.0f;
  return p;
}

// Rounded scaled coordinate (half to even on the single-precision product).
float Scaled(float x, float scale) { return std::nearbyint(x * scale); }

struct Key {
  int64_t x, y, z;
  bool operator==(const Key&) const = default;
};
// Mixes the three coordinates into one value; a collision costs only time, since Key equality
// decides the match.
struct KeyHash {
  size_t operator()(const Key& k) const {
    uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

}  // namespace

// With two places, 1.234 becomes 123 and then 1.23, while 0.125 lands on exactly 12.5 and goes to
// 0.12.
qf::Vector3 RoundVector(const qf::Vector3& v, int decimalPlaces) {
  float s = Pow10(decimalPlaces);
  return {Scaled(v.x, s) / s, Scaled(v.y, s) / s, Scaled(v.z, s) / s};
}

// Matching goes by grid cell, not distance: at two places 0.996 and 1.004 merge, but 1.004 and
// 1.006 do not. Scaled coordinates must fit in 64-bit whole numbers.
WeldResult WeldMesh(qf::MeshData& mesh, int decimalPlaces) {
  float s = Pow10(decimalPlaces);
  WeldResult r;
  r.oldVertices = mesh.positions.size();
  std::unordered_map<Key, uint32_t, KeyHash> seen;
  seen.reserve(mesh.positions.size());
  std::vector<qf::Vector3> kept;
  kept.reserve(mesh.positions.size());
  std::vector<uint32_t> map(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const qf::Vector3& p = mesh.positions[i];
    // Whole numbers as keys: equal keys exactly when the rounded vectors are equal (-0 and 0 too).
    Key k{static_cast<int64_t>(Scaled(p.x, s)), static_cast<int64_t>(Scaled(p.y, s)),
          static_cast<int64_t>(Scaled(p.z, s))};
    auto [it, added] = seen.try_emplace(k, static_cast<uint32_t>(kept.size()));
    if (added) kept.push_back(p);
    map[i] = it->second;
  }
  for (uint32_t& idx : mesh.indices) idx = map[idx];
  mesh.positions = std::move(kept);
  // These lists ran parallel to the old vertices and would no longer match the kept ones.
  mesh.normals.clear();
  mesh.uvs.clear();
  mesh.colors.clear();
  r.newVertices = mesh.positions.size();
  return r;
}

void AppendPositions(qf::MeshData& dst, const qf::MeshData& src, const qf::Matrix4& m) {
  // Taken before anything is added, so src's indices can be shifted past the vertices already in
  // dst.
  uint32_t base = static_cast<uint32_t>(dst.positions.size());
  dst.positions.reserve(dst.positions.size() + src.positions.size());
  for (const qf::Vector3& p : src.positions) dst.positions.push_back(qf::Vector3(m * qf::Vector4(p, 1.0f)));
  // A mirroring transform reverses the triangles so they stay clockwise from their front.
  bool mirror = glm::determinant(glm::mat3(m)) < 0;
  dst.indices.reserve(dst.indices.size() + src.indices.size());
  for (size_t t = 0; t + 2 < src.indices.size(); t += 3) {
    uint32_t a = src.indices[t], b = src.indices[t + 1], c = src.indices[t + 2];
    if (mirror) std::swap(b, c);
    dst.indices.insert(dst.indices.end(), {base + a, base + b, base + c});
  }
}

}  // namespace game
