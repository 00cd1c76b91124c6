/*
 * Turns mesh data into a triangle mesh Bullet can collide with, and shares the result between
 * requests for the same mesh, scale and options. The cache returns a live entry or cooks a new
 * one; cooking first fills plain vertex and index arrays, then builds the Bullet objects on top of
 * them. Those objects point into the arrays, so the arrays must not be resized afterwards. Dropped
 * triangles are counted and described in the result instead of failing the cooking.
 */
#include "platform/physics/mesh_cooking.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_reach_mesh.h"

namespace qf {
namespace {

// Serves as two kinds of key: a grid cell when welding, and a sorted triple of vertex indices when
// looking for duplicates.
struct CellKey {
  long long x, y, z;
  bool operator==(const CellKey&) const = default;
};
struct CellHash {
  size_t operator()(const CellKey& k) const {
    return std::hash<long long>()(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
  }
};

bool FiniteVec(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void PrepareMeshTriangles(const MeshData& mesh, const Vector3& scale, unsigned options, CookedMesh& out) {
  const size_t nv = mesh.positions.size();
  const size_t nt = mesh.indices.size() / 3;
  int badIndex = 0, notFinite = 0, degenerate = 0, duplicate = 0;
  if (mesh.indices.size() % 3 != 0) out.problem = "index count is not a multiple of 3; ";

  // Scaled positions, and the remap that welds co-located vertices.
  std::vector<Vector3> pos(nv);
  Vector3 lo(1e30f), hi(-1e30f);
  for (size_t i = 0; i < nv; ++i) {
    pos[i] = mesh.positions[i] * scale;
    if (FiniteVec(pos[i])) {
      lo = glm::min(lo, pos[i]);
      hi = glm::max(hi, pos[i]);
    }
  }
  // The floor of 1 keeps the tolerances below from shrinking with small meshes, and it also wins
  // when no vertex is finite and lo and hi are still inverted.
  float extent = nv ? std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1.0f}) : 1.0f;
  // Maps each source vertex to its index in unique; -1 marks a non-finite position, and triangles
  // that use one are dropped below.
  std::vector<int> remap(nv);
  std::vector<Vector3> unique;
  unique.reserve(nv);
  if (options & MeshCollider::kWeldColocatedVertices) {
    const float cell = extent * 1e-6f;
    std::unordered_map<CellKey, int, CellHash> cells;
    cells.reserve(nv);
    for (size_t i = 0; i < nv; ++i) {
      const Vector3& p = pos[i];
      if (!FiniteVec(p)) {
        remap[i] = -1;
        continue;
      }
      // Welding compares rounded cells, not distances. With an extent of 1 a cell is 1e-6 wide, so
      // x values of 0.2e-6 and 0.4e-6 both round to 0 and merge; the first vertex seen supplies
      // the position.
      CellKey k{std::llround(p.x / cell), std::llround(p.y / cell), std::llround(p.z / cell)};
      auto [it, inserted] = cells.try_emplace(k, static_cast<int>(unique.size()));
      if (inserted) unique.push_back(p);
      remap[i] = it->second;
    }
  } else {
    for (size_t i = 0; i < nv; ++i) {
      remap[i] = FiniteVec(pos[i]) ? static_cast<int>(unique.size()) : -1;
      if (remap[i] >= 0) unique.push_back(pos[i]);
    }
  }

  const bool clean = options & MeshCollider::kCleanMesh;
  const bool haveNormals = mesh.normals.size() == nv;
  // area2 is the squared length of a cross product, so it grows with the fourth power of size and
  // the limit must too: an extent of 100 gives (1e-5)^4 = 1e-20.
  const float minArea2 = std::pow(extent * 1e-7f, 4.0f);
  std::unordered_map<CellKey, char, CellHash> seen;  // sorted index triples, for duplicates
  out.indices.clear();
  out.indices.reserve(nt * 3);
  for (size_t t = 0; t < nt; ++t) {
    std::array<uint32_t, 3> src{mesh.indices[3 * t], mesh.indices[3 * t + 1], mesh.indices[3 * t + 2]};
    // Must come before remap is read, because these indices are still unchecked.
    if (src[0] >= nv || src[1] >= nv || src[2] >= nv) {
      ++badIndex;
      continue;
    }
    std::array<int, 3> tri{remap[src[0]], remap[src[1]], remap[src[2]]};
    if (tri[0] < 0 || tri[1] < 0 || tri[2] < 0) {
      ++notFinite;
      continue;
    }
    const Vector3 &a = unique[tri[0]], &b = unique[tri[1]], &c = unique[tri[2]];
    Vector3 n = glm::cross(b - a, c - a);
    float area2 = glm::dot(n, n);
    // Zero area is dropped even without cleaning, and the negated comparison also catches NaN.
    if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2] || !(area2 > 0.0f) ||
        (clean && area2 < minArea2)) {
      ++degenerate;
      continue;
    }
    if (clean) {
      // Sorting ignores corner order and winding, so (2, 7, 4) counts as a duplicate of (4, 7, 2)
      // although it faces the other way. The first one is kept.
      std::array<int, 3> s = tri;
      std::sort(s.begin(), s.end());
      if (!seen.emplace(CellKey{s[0], s[1], s[2]}, 1).second) {
        ++duplicate;
        continue;
      }
    }
    // Winding decides which side the internal-edge map treats as the front: keep it on the
    // side the mesh's own normals point to.
    if (haveNormals) {
      // Normals belong to the source vertices, so they are looked up with src; the welded indices
      // in tri no longer match them.
      Vector3 vn = mesh.normals[src[0]] + mesh.normals[src[1]] + mesh.normals[src[2]];
      if (glm::dot(vn, n) < 0.0f) std::swap(tri[1], tri[2]);
    }
    out.indices.insert(out.indices.end(), tri.begin(), tri.end());
  }
  out.vertices.resize(unique.size() * 3);
  for (size_t i = 0; i < unique.size(); ++i) {
    out.vertices[3 * i] = unique[i].x;
    out.vertices[3 * i + 1] = unique[i].y;
    out.vertices[3 * i + 2] = unique[i].z;
  }
  out.droppedTriangles = badIndex + notFinite + degenerate + duplicate;
  if (badIndex) out.problem += std::to_string(badIndex) + " triangles with indices out of range; ";
  if (notFinite) out.problem += std::to_string(notFinite) + " triangles with non-finite positions; ";
  if (degenerate) out.problem += std::to_string(degenerate) + " degenerate triangles; ";
  if (duplicate) out.problem += std::to_string(duplicate) + " duplicate triangles; ";
}

std::shared_ptr<CookedMesh> CookMesh(const std::shared_ptr<MeshData>& mesh, const Vector3& scale, unsigned options) {
  auto out = std::make_shared<CookedMesh>();
  out->source = mesh;
  if (!mesh) return out;
  PrepareMeshTriangles(*mesh, scale, options, *out);
  // With no mesh or no surviving triangle the result is still non-null, but its shape is null, so
  // callers must check that.
  if (out->indices.empty()) return out;
  out->array = std::make_unique<btTriangleIndexVertexArray>(
      out->triangleCount(), out->indices.data(), 3 * static_cast<int>(sizeof(int)),
      static_cast<int>(out->vertices.size() / 3), out->vertices.data(), 3 * static_cast<int>(sizeof(float)));
  out->shape = std::make_unique<SphereReachMesh>(out->array.get());
  // Bullet gathers the triangles near a ball with the ball's box grown by the mesh margin; with
  // the default 0 a ball resting exactly on the surface loses its contact whenever rounding puts
  // it a hair above, and drops for a substep.
  out->shape->setMargin(kMeshMargin);
  out->edgeInfo = std::make_unique<btTriangleInfoMap>();
  // This also stores a pointer to the map in the shape, so the two must live together.
  btGenerateInternalEdgeInfo(out->shape.get(), out->edgeInfo.get());
  return out;
}

std::shared_ptr<CookedMesh> MeshCookCache::Get(const std::shared_ptr<MeshData>& mesh, const Vector3& scale,
                                               unsigned options) {
  // The key holds a bare address, yet a live entry cannot match a different mesh reusing it,
  // because the cooked result keeps its source alive.
  Key key{mesh.get(), scale.x, scale.y, scale.z, options};
  auto it = entries_.find(key);
  if (it != entries_.end())
    if (auto hit = it->second.lock()) return hit;
  auto cooked = CookMesh(mesh, scale, options);
  // Only a weak reference is stored, so the caller's pointer keeps the cooking alive; an expired
  // entry under this key is replaced.
  entries_[key] = cooked;
  // Forget expired entries now and then so the map does not grow without bound.
  if (entries_.size() > 64)
    std::erase_if(entries_, [](const auto& e) { return e.second.expired(); });
  return cooked;
}

}  // namespace qf
