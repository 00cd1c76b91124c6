// Mesh cooking for mesh colliders: welding, cleaning and winding repair of a MeshData, then the
// Bullet triangle mesh with its bounding-volume tree and internal edge map (internal to the
// physics module). Cooking costs milliseconds for large meshes, so results are cached per
// world by mesh, scale and options.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/mesh_data.h"

namespace qf {

// Margin of cooked triangle meshes (units): grows the region searched for touching triangles.
// Sphere contacts ignore it; boxes and capsules rest this far above a mesh.
inline constexpr float kMeshMargin = 0.001f;

struct CookedMesh {
  std::shared_ptr<MeshData> source;
  std::vector<float> vertices;  // xyz, scaled
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;  // null when no triangle survived
  std::unique_ptr<btTriangleInfoMap> edgeInfo;
  int droppedTriangles = 0;
  std::string problem;  // why triangles were dropped (bad indices, not finite, degenerate)

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// Prepares the triangle list (no Bullet objects): scale, weld, clean, winding, validation.
void PrepareMeshTriangles(const MeshData& mesh, const Vector3& scale, unsigned options, CookedMesh& out);

std::shared_ptr<CookedMesh> CookMesh(const std::shared_ptr<MeshData>& mesh, const Vector3& scale, unsigned options);

class MeshCookCache {
 public:
  std::shared_ptr<CookedMesh> Get(const std::shared_ptr<MeshData>& mesh, const Vector3& scale, unsigned options);

 private:
  using Key = std::tuple<const MeshData*, float, float, float, unsigned>;
  std::map<Key, std::weak_ptr<CookedMesh>> entries_;
};

}  // namespace qf
