/*
 * Prepares a camera's matrices, tests spheres against its frustum, and files draw items into two
 * lists in drawing order. Add only appends, so Sort has to run after the last Add and before the
 * lists are drawn.
 */
#include "platform/render/draw_list.h"

#include <algorithm>

#include "platform/render/material.h"

namespace qf {

RenderView RenderView::From(const Camera::View& v, uint32_t mask) {
  RenderView r;
  r.view = v;
  r.viewMatrix = Camera::ViewMatrix(v);
  r.projection = Camera::ProjectionMatrix(v);
  r.viewProjection = r.projection * r.viewMatrix;
  r.position = v.position;
  r.forward = v.rotation * Vector3(0, 0, 1);
  r.cullingMask = mask;
  return r;
}

bool RenderView::SphereVisible(const Vector3& c, float radius) const {
  if (!cull) return true;
  // Gribb-Hartmann planes from the combined matrix (rows of the transposed matrix).
  const Matrix4& m = viewProjection;
  auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  const Vector4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  // The planes face inward and are not unit length, hence the division. At distance -2 a sphere of
  // radius 1.5 is rejected and one of 2.5 kept. Near a corner an outside sphere may still pass.
  for (const Vector4& p : planes) {
    float len = glm::length(Vector3(p));
    if (len <= 0.0f) continue;
    if ((glm::dot(Vector3(p), c) + p.w) / len < -radius) return false;
  }
  return true;
}

void DrawList::Clear() {
  opaque.clear();
  blended.clear();
}

void DrawList::Add(const DrawItem& item) {
  if (!item.mesh || item.mesh->empty() || !item.material) return;
  (item.material->blended() ? blended : opaque).push_back(item);
}

// The queue outranks depth, and equal items keep the order they were added in.
void DrawList::Sort() {
  std::stable_sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.depth < b.depth;
  });
  std::stable_sort(blended.begin(), blended.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.depth > b.depth;
  });
}

}  // namespace qf
