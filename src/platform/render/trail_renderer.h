// TrailRenderer: a fading strip behind a moving object. Points older than `time` seconds drop
// off; the newest end is startWidth wide and the oldest endWidth. Clear() forgets the trail;
// with emitting off no new points are added. A trail that is switched off and on again starts
// afresh, so a jump of its object while hidden leaves no streak.
#pragma once

#include <deque>

#include "platform/render/renderer.h"

namespace qf {

class TrailRenderer : public Renderer {
 public:
  TrailRenderer();

  float time = 0.6f;
  float startWidth = 0.12f;
  float endWidth = 0.0f;
  Color color = Color(1, 1, 1, 0.8f);
  float endAlpha = 0.0f;
  float minVertexDistance = 0.04f;
  bool emitting = true;

  void Clear() { points_.clear(); }
  int pointCount() const { return static_cast<int>(points_.size()); }

  void OnEnable() override { Clear(); }
  void LateUpdate() override;
  void Collect(const RenderView& view, DrawList& out) override;

 private:
  struct Point {
    Vector3 position;
    float born;
  };
  std::deque<Point> points_;
  Vector3 head_{0.0f};
  MeshData geometry_;
};

}  // namespace qf
