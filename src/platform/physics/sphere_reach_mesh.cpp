#include "platform/physics/sphere_reach_mesh.h"

#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

namespace qf {

namespace {

struct Vec {
  double x, y, z;
};
Vec Of(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Vec Sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Along(const Vec& a, const Vec& d, double t) { return {a.x + d.x * t, a.y + d.y * t, a.z + d.z * t}; }

// Squared distance from p to the triangle abc: the closest point is found by the region of the
// triangle p projects into (a vertex, an edge or the face).
double SquaredDistance(const Vec& p, const Vec& a, const Vec& b, const Vec& c) {
  Vec ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
  double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  auto sq = [&](const Vec& q) { Vec d = Sub(p, q); return Dot(d, d); };
  if (d1 <= 0 && d2 <= 0) return sq(a);
  Vec bp = Sub(p, b);
  double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return sq(b);
  double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return sq(Along(a, ab, d1 / (d1 - d3)));
  Vec cp = Sub(p, c);
  double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return sq(c);
  double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return sq(Along(a, ac, d2 / (d2 - d6)));
  double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return sq(Along(b, Sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
  double denom = va + vb + vc;
  double v = vb / denom, w = vc / denom;
  return sq(Along(Along(a, ab, v), ac, w));
}

// Hands on the triangles a sphere can reach, in the order they come.
struct SphereReachFilter : btTriangleCallback {
  btTriangleCallback* next;
  btVector3 centre;
  double reach;
  SphereReachFilter(btTriangleCallback* n, const btVector3& c, double r) : next(n), centre(c), reach(r) {}
  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
    if (SphereReachesTriangle(centre, reach, triangle)) next->processTriangle(triangle, partId, triangleIndex);
  }
};

}  // namespace

SphereReachMesh::SphereReachMesh(btStridingMeshInterface* mesh) : btBvhTriangleMeshShape(mesh, true, true) {
  tree_ = getOptimizedBvh();
  if (!tree_ || !tree_->isQuantized() || mesh->getNumSubParts() != 1) return;
  const unsigned char* vertices = nullptr;
  const unsigned char* indices = nullptr;
  int vertexCount = 0, vertexStride = 0, indexStride = 0, faces = 0;
  PHY_ScalarType vertexType, indexType;
  mesh->getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &indices, indexStride, faces, indexType, 0);
  mesh->unLockReadOnlyVertexBase(0);
  if (vertexType != PHY_FLOAT || indexType != PHY_INTEGER) return;
  // Every node's box must hold the boxes below it: then a leaf meeting a box is always reached by
  // the walk (no ancestor is skipped), and the walk's leaves are exactly the meeting ones in order.
  const QuantizedNodeArray& nodes = tree_->getQuantizedNodeArray();
  if (nodes.size() == 0) return;
  // The nodes in use: the root's subtree (the array has room for more).
  end_ = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
  if (end_ > nodes.size()) return;
  std::vector<std::pair<int, const btQuantizedBvhNode*>> open;  // (end of subtree, node)
  for (int i = 0; i < end_; ++i) {
    while (!open.empty() && open.back().first <= i) open.pop_back();
    const btQuantizedBvhNode& n = nodes[i];
    if (!open.empty()) {
      const btQuantizedBvhNode& up = *open.back().second;
      for (int k = 0; k < 3; ++k)
        if (n.m_quantizedAabbMin[k] < up.m_quantizedAabbMin[k] || n.m_quantizedAabbMax[k] > up.m_quantizedAabbMax[k]) return;
    }
    if (!n.isLeafNode()) open.emplace_back(i + n.getEscapeIndex(), &n);
  }
  canKeep_ = true;
}

void SphereReachMesh::Gather(const btVector3& aabbMin, const btVector3& aabbMax) const {
  // Room for a few substeps of a fast ball, so the list serves several of them.
  const btScalar grow = btScalar(0.25) + btScalar(0.5) * (aabbMax - aabbMin).length();
  const btVector3 extra(grow, grow, grow);
  tree_->quantizeWithClamp(nearby_.min, aabbMin - extra, 0);
  tree_->quantizeWithClamp(nearby_.max, aabbMax + extra, 1);
  nearby_.leaves.clear();
  const QuantizedNodeArray& nodes = tree_->getQuantizedNodeArray();
  for (int i = 0; i < end_;) {
    const btQuantizedBvhNode& n = nodes[i];
    bool meets = testQuantizedAabbAgainstQuantizedAabb(nearby_.min, nearby_.max, n.m_quantizedAabbMin, n.m_quantizedAabbMax);
    if (n.isLeafNode()) {
      if (meets) nearby_.leaves.push_back(&n);
      ++i;
    } else {
      i += meets ? 1 : n.getEscapeIndex();
    }
  }
  nearby_.valid = true;
}

// The walk's work on the kept list: each leaf meeting the query box, its triangle read as the
// tree's node callback reads it (part 0, vertices times the mesh's scaling), handed on in order.
void SphereReachMesh::ProcessNearby(btTriangleCallback* callback, const unsigned short* qmin, const unsigned short* qmax) const {
  const btStridingMeshInterface* mesh = getMeshInterface();
  const unsigned char* vertices = nullptr;
  const unsigned char* indices = nullptr;
  int vertexCount = 0, vertexStride = 0, indexStride = 0, faces = 0;
  PHY_ScalarType vertexType, indexType;
  mesh->getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &indices, indexStride, faces, indexType, 0);
  const btVector3& scaling = mesh->getScaling();
  btVector3 triangle[3];
  for (const btQuantizedBvhNode* n : nearby_.leaves) {
    if (!testQuantizedAabbAgainstQuantizedAabb(qmin, qmax, n->m_quantizedAabbMin, n->m_quantizedAabbMax)) continue;
    const int index = n->getTriangleIndex();
    const auto* corners = reinterpret_cast<const unsigned int*>(indices + index * indexStride);
    for (int j = 2; j >= 0; --j) {
      const auto* v = reinterpret_cast<const float*>(vertices + corners[j] * vertexStride);
      triangle[j] = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
    }
    callback->processTriangle(triangle, n->getPartId(), index);
  }
  mesh->unLockReadOnlyVertexBase(0);
}

bool SphereReachesTriangle(const btVector3& centre, double reach, const btVector3* triangle) {
  double d2 = SquaredDistance(Of(centre), Of(triangle[0]), Of(triangle[1]), Of(triangle[2]));
  return !(d2 > reach * reach);  // a NaN distance counts as reachable
}

void SphereReachMesh::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                          const btVector3& aabbMax) const {
  // Only the convex-versus-mesh contact pass, and only for a sphere that is its object's whole
  // shape: Bullet then asks with the sphere's box in this mesh's space, grown by the mesh margin
  // and any closest-point distance, and a triangle gives a contact only nearer to the centre than
  // the radius plus the manifold's contact distance (plus that closest-point distance).
  if (callback && typeid(*callback) == typeid(btConvexTriangleCallback)) {
    const btPersistentManifold* manifold = static_cast<btConvexTriangleCallback*>(callback)->m_manifoldPtr;
    const btCollisionObject* convex = manifold ? manifold->getBody0() : nullptr;
    const btCollisionObject* mesh = manifold ? manifold->getBody1() : nullptr;
    if (convex && mesh && mesh->getCollisionShape() == this &&
        convex->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
      const auto* sphere = static_cast<const btSphereShape*>(convex->getCollisionShape());
      btVector3 centre = (aabbMin + aabbMax) * btScalar(0.5);
      btVector3 half = (aabbMax - aabbMin) * btScalar(0.5);
      double extent = std::max({double(half.x()), double(half.y()), double(half.z())});
      double reach = extent + std::max(0.0, double(sphere->getRadius()) - double(sphere->getMargin())) +
                     double(manifold->getContactBreakingThreshold());
      // Room for the rounding of the box and of Bullet's own distance (millimetres, and more far
      // from the origin where floats are coarser).
      double far = std::max({std::fabs(double(centre.x())), std::fabs(double(centre.y())), std::fabs(double(centre.z()))});
      reach += 1e-3 + 1e-5 * far;
      if (std::isfinite(reach)) {
        SphereReachFilter filter(callback, centre, reach);
        if (!canKeep_) {
          btBvhTriangleMeshShape::processAllTriangles(&filter, aabbMin, aabbMax);
          return;
        }
        unsigned short qmin[3], qmax[3];
        tree_->quantizeWithClamp(qmin, aabbMin, 0);
        tree_->quantizeWithClamp(qmax, aabbMax, 1);
        bool inside = nearby_.valid;
        for (int k = 0; k < 3 && inside; ++k) inside = nearby_.min[k] <= qmin[k] && qmax[k] <= nearby_.max[k];
        if (!inside) Gather(aabbMin, aabbMax);
        ProcessNearby(&filter, qmin, qmax);
        return;
      }
    }
  }
  btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
}

}  // namespace qf
