// Ribbon: turns a polyline into a camera-facing strip (lines and trails share it).
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/mesh_data.h"

namespace qf {

struct RibbonPoint {
  Vector3 position;
  float width;
  Color color;
  float u;  // texture coordinate along the strip
};

// Replaces out's contents with the strip through points, facing the camera at eye.
void BuildRibbon(const std::vector<RibbonPoint>& points, const Vector3& eye, MeshData& out);

}  // namespace qf
