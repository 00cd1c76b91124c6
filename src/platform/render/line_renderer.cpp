/*
 * Turns a list of points into a camera-facing strip and queues it as one draw item. Collect places
 * the points in world space, culls them, then has the strip built for the given view's position.
 * The item points at geometry_, so that mesh must stay alive and unchanged until the list has been
 * drawn.
 */
#include "platform/render/line_renderer.h"

#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "platform/render/ribbon.h"

namespace qf {

LineRenderer::LineRenderer() {
  auto m = Material::Make(Color::White(), MaterialMode::Unlit);
  m->doubleSided = true;
  SetSharedMaterial(m);
}

// Negative counts become zero; kept points hold their values and added ones start at the origin.
void LineRenderer::SetPositionCount(int n) { points_.resize(static_cast<size_t>(std::max(n, 0)), Vector3(0.0f)); }

void LineRenderer::SetPosition(int index, const Vector3& p) {
  if (index < 0 || index >= positionCount()) {
    Debug::LogWarning("LineRenderer on " + name() + ": position " + std::to_string(index) + " outside 0.." +
                      std::to_string(positionCount() - 1) + " ignored");
    return;
  }
  points_[index] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? points_[index] : Vector3(0.0f);
}

void LineRenderer::Collect(const RenderView& view, DrawList& out) {
  // Two points are the least that make a strip, and they keep the index fallback for t below from
  // dividing by zero.
  if (points_.size() < 2 || materials.empty() || !materials[0]) return;
  std::vector<RibbonPoint> pts;
  pts.reserve(points_.size());
  Matrix4 m = useWorldSpace ? Matrix4(1.0f) : transform()->localToWorldMatrix();
  float total = 0;
  for (size_t i = 1; i < points_.size(); ++i) total += Vec3::Distance(points_[i - 1], points_[i]);
  float along = 0;
  Vector3 centre(0.0f);
  for (size_t i = 0; i < points_.size(); ++i) {
    if (i > 0) along += Vec3::Distance(points_[i - 1], points_[i]);
    // t follows distance, not index: points at x = 0, 1 and 4 get 0, 0.25 and 1. When all points
    // coincide the length is zero, so the index is used.
    float t = total > 0 ? along / total : static_cast<float>(i) / (points_.size() - 1);
    Color c = color;
    c.a = Mathf::LerpUnclamped(color.a, endAlpha, t);
    Vector3 p = Vector3(m * Vector4(points_[i], 1.0f));
    centre += p;
    pts.push_back({p, Mathf::LerpUnclamped(startWidth, endWidth, t), c, t});
  }
  PointBounds b;
  for (const RibbonPoint& p : pts) b.Add(p.position);
  if (!view.BoundsVisible(b, std::max(std::fabs(startWidth), std::fabs(endWidth)))) return;
  BuildRibbon(pts, view.position, geometry_);
  DrawItem item;
  item.mesh = &geometry_;
  item.material = materials[0].get();
  item.depth = view.Depth(centre / static_cast<float>(points_.size()));
  item.queue = materials[0]->renderQueue;
  out.Add(item);
}

}  // namespace qf
