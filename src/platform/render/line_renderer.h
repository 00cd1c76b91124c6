// LineRenderer: a camera-facing strip through a few points (the aim line, guides). Width runs
// from startWidth to endWidth and alpha from the colour's to endAlpha along the line.
#pragma once

#include <vector>

#include "platform/render/renderer.h"

namespace qf {

class LineRenderer : public Renderer {
 public:
  LineRenderer();

  int positionCount() const { return static_cast<int>(points_.size()); }
  void SetPositionCount(int n);
  void SetPosition(int index, const Vector3& p);
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& points) { points_ = points; }

  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color color = Color::White();
  float endAlpha = 1.0f;
  bool useWorldSpace = true;  // otherwise points are in the object's local space

  void Collect(const RenderView& view, DrawList& out) override;

 private:
  std::vector<Vector3> points_;
  MeshData geometry_;
};

}  // namespace qf
