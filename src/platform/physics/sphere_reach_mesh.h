// SphereReachMesh: the course's triangle mesh shape (internal to the physics module). When the
// ball's contact pass asks for the triangles in the ball's box, it is handed only those the ball
// can touch: a triangle in the box's corners, farther from the ball's centre than the contact
// distance, can give no contact, and testing it costs Bullet as much as one that does. The tree
// walk that finds the triangles in the box is kept for a larger box around the ball, so the next
// substeps' boxes, inside it, only filter that short list. Every other request (other shapes,
// queries, edge building) is served as by the plain shape, and the triangles handed on are
// Bullet's, in Bullet's order, so contacts are the same bit for bit.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace qf {

ATTRIBUTE_ALIGNED16(class) SphereReachMesh : public btBvhTriangleMeshShape {
 public:
  explicit SphereReachMesh(btStridingMeshInterface* mesh);

  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override;

 private:
  // The leaves of the tree whose boxes meet `box`, in the tree's order; valid while a query box
  // lies inside it.
  struct Nearby {
    bool valid = false;
    unsigned short min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
    std::vector<const btQuantizedBvhNode*> leaves;
  };
  void Gather(const btVector3& aabbMin, const btVector3& aabbMax) const;
  void ProcessNearby(btTriangleCallback* callback, const unsigned short* qmin, const unsigned short* qmax) const;

  btOptimizedBvh* tree_ = nullptr;
  int end_ = 0;  // the tree's nodes in use
  // The walk can be replaced by the kept list only when every node's box holds its subtree's
  // (checked once) and the mesh is one part of float vertices and int indices.
  bool canKeep_ = false;
  mutable Nearby nearby_;
};

// Whether a sphere of radius `reach` about `centre` can touch the triangle: false only when the
// triangle lies wholly outside it (a triangle whose distance cannot be computed counts as reachable).
bool SphereReachesTriangle(const btVector3& centre, double reach, const btVector3* triangle);

}  // namespace qf
