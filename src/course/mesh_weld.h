// Welding of the merged world collider: vertices whose positions round to the same hundredths
// become one vertex, so a ball rolling over a seam between two pieces meets one surface.
// RoundVector is the key: each coordinate times 10^decimalPlaces in single precision, rounded to
// the nearest whole number (exact halves to the even neighbour), divided again.
#pragma once

#include <cstddef>

#include "platform/core/mesh_data.h"

namespace game {

qf::Vector3 RoundVector(const qf::Vector3& v, int decimalPlaces);

struct WeldResult {
  size_t oldVertices = 0;
  size_t newVertices = 0;
};

// Welds in place: the first vertex of each key keeps its own (unrounded) position; every
// triangle is kept, also those whose corners now coincide. Only positions and triangles remain.
WeldResult WeldMesh(qf::MeshData& mesh, int decimalPlaces = 2);

// Appends src's positions and triangles transformed by m (no other attributes).
void AppendPositions(qf::MeshData& dst, const qf::MeshData& src, const qf::Matrix4& m);

}  // namespace game
