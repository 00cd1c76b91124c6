/*
 * Culls a mesh by its bounding sphere and queues one draw item for it. MeshFilter caches the
 * sphere in local space and Collect moves it to world space for the test. The item carries
 * pointers into the filter, which must outlive the list's use.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace qf {

void MeshFilter::Bounds(Vector3* centre, float* radius) {
  // A new mesh pointer or MarkDirty() refreshes the sphere; editing positions in place does
  // neither by itself.
  if (!boundsValid_ || boundsOf_ != mesh.get()) {
    centre_ = Vector3(0.0f);
    radius_ = 0.0f;
    if (mesh && !mesh->positions.empty()) {
      Vector3 lo(1e30f), hi(-1e30f);
      for (const Vector3& p : mesh->positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      centre_ = (lo + hi) * 0.5f;
      // Holds squared distances until the single root below.
      for (const Vector3& p : mesh->positions) radius_ = std::max(radius_, Vec3::SqrMagnitude(p - centre_));
      radius_ = std::sqrt(radius_);
    }
    boundsOf_ = mesh.get();
    boundsValid_ = true;
  }
  *centre = centre_;
  *radius = radius_;
}

void MeshRenderer::Collect(const RenderView& view, DrawList& out) {
  auto* filter = GetComponent<MeshFilter>();
  if (!filter || !filter->mesh || filter->mesh->empty() || materials.empty() || !materials[0]) return;
  Matrix4 model = transform()->localToWorldMatrix();
  Vector3 c;
  float r;
  filter->Bounds(&c, &r);
  Vector3 worldCentre = Vector3(model * Vector4(c, 1.0f));
  Vector3 s = transform()->lossyScale();
  // The largest axis scale keeps the sphere big enough under uneven scaling: radius 2 at scale (1,
  // -3, 1) gives 6.
  float worldRadius = r * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  if (!view.SphereVisible(worldCentre, worldRadius)) return;
  DrawItem item;
  item.mesh = filter->mesh.get();
  item.sharedMesh = &filter->mesh;
  item.dirty = filter->dirtyFlag();
  item.material = materials[0].get();
  item.model = model;
  item.depth = view.Depth(worldCentre);
  item.queue = materials[0]->renderQueue;
  out.Add(item);
}

}  // namespace qf
