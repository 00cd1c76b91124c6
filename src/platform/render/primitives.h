// Primitives: procedural meshes with normals and UVs, centred on the origin (the plane lies in
// XZ facing +Y). UV (0,0) is the bottom-left of a texture. Triangles are clockwise seen from
// their front, like every MeshData.
#pragma once

#include "platform/core/mesh_data.h"

namespace qf::Primitives {

MeshData Plane(float width = 10.0f, float depth = 10.0f, int segmentsX = 1, int segmentsZ = 1);
MeshData Box(const Vector3& size = Vector3(1.0f));
// Axis along Y, from -height/2 to +height/2, with caps.
MeshData Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 32);
// Axis along Y; height is the full length including the hemispheres.
MeshData Capsule(float radius = 0.5f, float height = 2.0f, int segments = 32, int rings = 16);
MeshData UVSphere(float radius = 0.5f, int segments = 48, int rings = 32);

struct GolfBallOptions {
  float radius = 0.5f;
  int dimples = 320;
  float dimpleDepth = 0.018f;  // fraction of the radius
  int segments = 128, rings = 96;
};
// A golf ball: dimples pressed into the geometry and its normals.
MeshData GolfBall(const GolfBallOptions& options = {});
// A smooth ball for sports skins: the texture's left and right edges meet at one meridian seam
// and the poles sit at v = 0 and 1, so football/basketball/tennis pictures wrap as drawn.
MeshData SportsBall(float radius = 0.5f);

}  // namespace qf::Primitives
