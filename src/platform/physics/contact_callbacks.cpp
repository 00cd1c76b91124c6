#include "platform/physics/contact_callbacks.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/physics/body_proxy.h"

namespace qf {
namespace {

// A boundary-edge contact whose normal leans less than this from the triangle's face normal
// is treated as a contact with the face (a coplanar neighbour mesh continues the surface).
const btScalar kFlattenCos = btCos(btRadians(6.0f));

void SwapSides(btManifoldPoint& cp) {
  std::swap(cp.m_localPointA, cp.m_localPointB);
  std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
  cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
  std::swap(cp.m_partId0, cp.m_partId1);
  std::swap(cp.m_index0, cp.m_index1);
}

bool IsMeshTriangle(const btCollisionObjectWrapper* w) {
  if (w->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) return false;
  int parent = w->getCollisionObject()->getCollisionShape()->getShapeType();
  return parent == TRIANGLE_MESH_SHAPE_PROXYTYPE || parent == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

bool IsSphere(const btCollisionObjectWrapper* w) {
  return w->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}

void CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int index0,
                      const btCollisionObjectWrapper* w1, int index1) {
  const BodyProxy* p0 = BodyProxy::Of(w0->getCollisionObject());
  const BodyProxy* p1 = BodyProxy::Of(w1->getCollisionObject());
  if (!p0 || !p1) return;
  const ProxyChild* c0 = p0->ChildAt(index0);
  const ProxyChild* c1 = p1->ChildAt(index1);
  if (!c0 || !c1) return;
  const MaterialValues& a = c0->material;
  const MaterialValues& b = c1->material;
  cp.m_combinedFriction = CombineMaterialValue(a.friction, b.friction, a.frictionCombine, b.frictionCombine);
  cp.m_combinedRestitution = CombineMaterialValue(a.bounciness, b.bounciness, a.bounceCombine, b.bounceCombine);
  // Rolling resistance: coefficient times the rolling shape's radius gives Bullet's torque arm.
  float arm = std::max(c0->rollRadius, c1->rollRadius);
  float rolling = (a.rollingFriction + b.rollingFriction) * arm;
  cp.m_combinedRollingFriction = rolling;
  cp.m_combinedSpinningFriction = rolling;
}

bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                    const btCollisionObjectWrapper* w1, int partId1, int index1) {
  // Compound children carry their child index; triangles their triangle index (child 0).
  CombineMaterials(cp, w0, IsMeshTriangle(w0) ? 0 : index0, w1, IsMeshTriangle(w1) ? 0 : index1);
  if (IsMeshTriangle(w1) && IsSphere(w0)) {
    FixSphereTriangleContact(cp, w0, w1, partId1, index1);
  } else if (IsMeshTriangle(w0) && IsSphere(w1)) {
    // The edge utility expects the mesh as object B.
    SwapSides(cp);
    FixSphereTriangleContact(cp, w1, w0, partId0, index0);
    SwapSides(cp);
  }
  return true;
}

}  // namespace

void FixSphereTriangleContact(btManifoldPoint& cp, const btCollisionObjectWrapper* sphereWrap,
                              const btCollisionObjectWrapper* triangleWrap, int partId, int index) {
  btAdjustInternalEdgeContacts(cp, triangleWrap, sphereWrap, partId, index);

  const auto* tri = static_cast<const btTriangleShape*>(triangleWrap->getCollisionShape());
  const btTransform& triTr = triangleWrap->getWorldTransform();
  btVector3 v0 = triTr * tri->m_vertices1[0];
  btVector3 v1 = triTr * tri->m_vertices1[1];
  btVector3 v2 = triTr * tri->m_vertices1[2];
  btVector3 face = (v1 - v0).cross(v2 - v0);
  if (face.length2() < SIMD_EPSILON) return;
  face.normalize();
  const btVector3 centre = sphereWrap->getWorldTransform().getOrigin();
  const btScalar radius = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape())->getRadius();
  if ((centre - v0).dot(face) < 0) face = -face;  // the side the ball is on

  btVector3 n = cp.m_normalWorldOnB;  // from the triangle toward the sphere
  btScalar lean = n.dot(face);
  if (lean > kFlattenCos) {
    // A face contact, an internal edge corrected onto this face, or an edge or corner that
    // still leans a little after the correction because no neighbour in this mesh continues it
    // (the seam to a separate tile, or a vertex): all are treated as the face plane, with the
    // plane's distance. All contacts of one flat region then agree, which matters because
    // Bullet merges contact points that lie close together and keeps the last one reported.
    n = face;
    cp.m_distance1 = (centre - v0).dot(face) - radius;
  }
  // Put the contact under the sphere's centre along the corrected normal, so the solver's lever
  // arm matches a face contact and rolling over the edge adds no spin or lift.
  btVector3 onSphere = centre - n * radius;
  btVector3 onTriangle = onSphere - n * cp.m_distance1;
  cp.m_normalWorldOnB = n;
  cp.m_positionWorldOnA = onSphere;
  cp.m_positionWorldOnB = onTriangle;
  cp.m_localPointA = sphereWrap->getCollisionObject()->getWorldTransform().invXform(onSphere);
  cp.m_localPointB = triangleWrap->getCollisionObject()->getWorldTransform().invXform(onTriangle);
}

void InstallBulletCallbacks() {
  static std::once_flag once;
  std::call_once(once, [] { gContactAddedCallback = &OnContactAdded; });
}

}  // namespace qf
