// Bullet's process-wide contact callback, installed once (internal to the physics module).
// For every new contact point between our objects it sets the combined material values of the
// two colliders, and for a sphere on a triangle mesh it removes the bumps at triangle edges:
// Bullet's internal-edge correction of the normal, a flattening of contacts with the boundary
// edges of coplanar neighbouring meshes, and the contact point moved under the sphere's centre
// along the corrected normal. It reads only data stored on the objects, never game state.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace qf {

void InstallBulletCallbacks();

// Edge handling for one point whose object B is a triangle of a mesh and A a sphere
// (exposed for tests).
void FixSphereTriangleContact(btManifoldPoint& cp, const btCollisionObjectWrapper* sphereWrap,
                              const btCollisionObjectWrapper* triangleWrap, int partId, int index);

}  // namespace qf
