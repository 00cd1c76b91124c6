// Spline: a smooth curve through the child transforms of its object that carry a
// SplineControlNode, in child order. Parameter t runs from 0 (first node) to 1 (last node) and is
// proportional to arc length, so a mover at constant parameter speed moves at constant speed.
// Queries read the nodes' current world positions (nodes may move; the curve follows).
// Interpolation: centripetal Catmull-Rom, ends extended by mirroring.
#pragma once

#include <vector>

#include "platform/core/core.h"

namespace qf {

// Marks a child transform as a control point of the parent's Spline.
class SplineControlNode : public Component {
 public:
  Transform* node() const { return transform(); }
};

class Spline : public Component {
 public:
  // Point on the curve at parameter t (clamped to [0, 1]), world space.
  Vector3 GetPoint(float t) const;
  // Unit tangent (direction of travel) at t.
  Vector3 GetTangent(float t) const;
  // Rotation whose forward is the tangent at t, up as close to world up as possible.
  Quaternion GetOrientation(float t) const;
  // Parameter of the curve point closest to p: a coarse scan, then `iterations` refinement steps.
  float GetClosestParam(const Vector3& p, int iterations = 5) const;
  Vector3 GetClosestPoint(const Vector3& p, int iterations = 5) const { return GetPoint(GetClosestParam(p, iterations)); }
  // Length of the curve in world units.
  float length() const;
  // Control points in order (world positions).
  std::vector<Vector3> ControlPoints() const;
  int nodeCount() const;

 private:
  struct Cache {
    std::vector<Vector3> points;
    std::vector<float> arc;  // cumulative length at each sample
    int samplesPerSegment = 16;
  };
  const Cache& Refresh() const;
  Vector3 SegmentPoint(int seg, float u) const;
  // Maps an arc-length parameter to (segment, local u).
  void Locate(float t, int& seg, float& u) const;
  mutable Cache cache_;
};

}  // namespace qf
