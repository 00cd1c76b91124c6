// SphereReachMesh: the course's triangle mesh shape (internal to the physics module). When the
// ball's contact pass asks for the triangles in the ball's box, it is handed only those the ball
// can touch: a triangle in the box's corners, farther from the ball's centre than the contact
// distance, can give no contact, and testing it costs Bullet as much as one that does. Every
// other request (other shapes, queries, edge building) is served as by the plain shape, and the
// triangles handed on keep Bullet's order, so contacts are the same bit for bit.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace qf {

ATTRIBUTE_ALIGNED16(class) SphereReachMesh : public btBvhTriangleMeshShape {
 public:
  explicit SphereReachMesh(btStridingMeshInterface* mesh) : btBvhTriangleMeshShape(mesh, true, true) {}

  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override;
};

// Whether a sphere of radius `reach` about `centre` can touch the triangle: false only when the
// triangle lies wholly outside it (a triangle whose distance cannot be computed counts as reachable).
bool SphereReachesTriangle(const btVector3& centre, double reach, const btVector3* triangle);

}  // namespace qf
