/*
 * Merges, builds and checks triangle meshes held in MeshData. Positions set the vertex count, and
 * the normals, uvs and colours are each either empty or equally long, which Validate tests.
 * RecalculateNormals and AddTriangle share one winding rule: the first derives normals from it,
 * the second orders corners to agree with normals already there.
 */
#include "platform/render/mesh_tools.h"

#include <cmath>

namespace qf::MeshTools {

void Append(MeshData& dst, const MeshData& src, const Matrix4& m) {
  // Taken before dst grows, as the offset for the copied indices: with 4 vertices already there,
  // source index 2 becomes 6. src must not be dst itself, since it is read while dst is extended.
  const uint32_t base = static_cast<uint32_t>(dst.positions.size());
  const size_t n = src.positions.size();
  const bool dstHadVerts = base > 0;
  auto fill = [&](auto& dstArr, const auto& srcArr, auto def) {
    bool want = !dstArr.empty() || !srcArr.empty();
    if (!want) return;
    // Earlier vertices get the default first, so attributes stay aligned: 4 vertices without uvs
    // plus 3 with them give 4 zero uvs, then the 3.
    if (dstArr.empty() && dstHadVerts) dstArr.assign(base, def);
    if (srcArr.size() == n) dstArr.insert(dstArr.end(), srcArr.begin(), srcArr.end());
    else dstArr.insert(dstArr.end(), n, def);
  };
  dst.positions.reserve(base + n);
  for (const Vector3& p : src.positions) dst.positions.push_back(Vector3(m * Vector4(p, 1.0f)));
  // The inverse transpose keeps normals perpendicular to the surface under uneven scale.
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  MeshData normals;
  normals.normals.reserve(src.normals.size());
  for (const Vector3& v : src.normals) normals.normals.push_back(Vec3::Normalized(nm * v));
  fill(dst.normals, normals.normals, Vector3(0, 1, 0));
  fill(dst.uvs, src.uvs, Vector2(0.0f));
  fill(dst.colors, src.colors, Color::White());
  const bool mirror = glm::determinant(glm::mat3(m)) < 0.0f;
  for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
    uint32_t a = src.indices[i] + base, b = src.indices[i + 1] + base, c = src.indices[i + 2] + base;
    // A mirroring matrix reverses the winding; swapping two corners keeps the front face in front.
    if (mirror) std::swap(b, c);
    dst.indices.insert(dst.indices.end(), {a, b, c});
  }
}

void RecalculateNormals(MeshData& mesh) {
  mesh.normals.assign(mesh.positions.size(), Vector3(0.0f));
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (a >= mesh.positions.size() || b >= mesh.positions.size() || c >= mesh.positions.size()) continue;
    // Clockwise from the front in left-handed space: cross(b - a, c - a) points out of the front.
    Vector3 n = Vec3::Cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    // The cross product is left unnormalised, its length being twice the triangle's area, so
    // larger faces weigh more at shared vertices.
    mesh.normals[a] += n;
    mesh.normals[b] += n;
    mesh.normals[c] += n;
  }
  for (Vector3& n : mesh.normals) {
    n = Vec3::Normalized(n);
    if (n == Vector3(0.0f)) n = Vector3(0, 1, 0);
  }
}

void AddTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c) {
  const auto& p = mesh.positions;
  Vector3 e1 = p[b] - p[a], e2 = p[c] - p[a];
  Vector3 face = Vec3::Cross(e1, e2);
  // Slivers with no area (the corners of a pole) are dropped: they draw nothing.
  float f2 = Vec3::Dot(face, face);
  // Dividing f2 by both squared edge lengths would give the squared sine of the corner angle, so
  // the limit does not depend on mesh size. Coincident corners make both sides zero, which only
  // the first test catches.
  if (f2 == 0.0f || f2 < 1e-12f * Vec3::Dot(e1, e1) * Vec3::Dot(e2, e2)) return;
  // Without a full set of normals the face is compared with itself, so the caller's corner order
  // stands.
  Vector3 n = mesh.normals.size() == p.size() ? mesh.normals[a] + mesh.normals[b] + mesh.normals[c] : face;
  if (Vec3::Dot(face, n) < 0.0f) std::swap(b, c);
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Stops at the first problem found; error may be null when only the result matters.
bool Validate(const MeshData& mesh, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "mesh '" + mesh.name + "': " + why;
    return false;
  };
  const size_t n = mesh.positions.size();
  if (mesh.indices.size() % 3 != 0) return fail("index count is not a multiple of 3");
  if (!mesh.normals.empty() && mesh.normals.size() != n) return fail("normal count differs from position count");
  if (!mesh.uvs.empty() && mesh.uvs.size() != n) return fail("uv count differs from position count");
  if (!mesh.colors.empty() && mesh.colors.size() != n) return fail("colour count differs from position count");
  for (uint32_t i : mesh.indices)
    if (i >= n) return fail("index " + std::to_string(i) + " out of range (" + std::to_string(n) + " vertices)");
  for (const Vector3& p : mesh.positions)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return fail("non-finite position");
  return true;
}

}  // namespace qf::MeshTools
