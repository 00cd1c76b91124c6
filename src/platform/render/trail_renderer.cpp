/*
 * Lays points along the object's path and turns them into a ribbon for drawing. LateUpdate drops
 * expired points from the front of the deque and adds new ones at the back, so points_ runs oldest
 * to newest; Collect relies on that order. head_ carries the latest position between the two.
 */
#include "platform/render/trail_renderer.h"

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/ribbon.h"

namespace qf {

TrailRenderer::TrailRenderer() {
  auto m = Material::Make(Color::White(), MaterialMode::Unlit);
  m->doubleSided = true;
  SetSharedMaterial(m);
}

void TrailRenderer::LateUpdate() {
  float now = Time::time();
  while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
  if (!emitting) return;
  Vector3 p = transform()->position();
  if (points_.empty() || Vec3::Distance(points_.back().position, p) >= minVertexDistance) points_.push_back({p, now});
  head_ = p;
}

void TrailRenderer::Collect(const RenderView& view, DrawList& out) {
  if (points_.empty() || materials.empty() || !materials[0]) return;
  float now = Time::time();
  std::vector<RibbonPoint> pts;
  pts.reserve(points_.size());
  auto add = [&](const Point& p) {
    // Age runs from 0 (new) to 1 (expiring). With the defaults, a point 0.3 s old has age 0.5,
    // width 0.06 and alpha 0.4.
    float age = time > 0 ? Mathf::Clamp01((now - p.born) / time) : 0.0f;
    Color c = color;
    c.a = Mathf::LerpUnclamped(color.a, endAlpha, age);
    pts.push_back({p.position, Mathf::LerpUnclamped(startWidth, endWidth, age), c, age});
  };
  for (const Point& p : points_) add(p);
  // The newest end sits on the object, between laid-down points.
  if (emitting && Vec3::Distance(points_.back().position, head_) > 1e-5f) add({head_, now});
  if (pts.size() < 2) return;
  PointBounds b;
  for (const RibbonPoint& p : pts) b.Add(p.position);
  // The bounds hold centre points only, so they are widened by the larger end width.
  if (!view.BoundsVisible(b, std::max(std::fabs(startWidth), std::fabs(endWidth)))) return;
  BuildRibbon(pts, view.position, geometry_);
  DrawItem item;
  item.mesh = &geometry_;
  item.material = materials[0].get();
  item.depth = view.Depth(points_.back().position);
  item.queue = materials[0]->renderQueue;
  out.Add(item);
}

}  // namespace qf
