// DrawList: what one camera draws this frame, gathered from every live Renderer and sorted —
// opaque surfaces front to back (less overdraw), blended ones back to front (correct blending).
// Plain data, no GL: the backend walks it.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/mesh_data.h"
#include "platform/render/camera.h"

namespace qf {

class Material;

// A box grown point by point (what an effect covers this frame); culling tests its sphere.
struct PointBounds {
  Vector3 lo{1e30f}, hi{-1e30f};
  void Add(const Vector3& p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bool empty() const { return lo.x > hi.x; }
  Vector3 centre() const { return (lo + hi) * 0.5f; }
  float radius() const { return glm::length(hi - lo) * 0.5f; }
};

struct RenderView {
  Camera::View view;
  Matrix4 viewMatrix{1.0f};
  Matrix4 projection{1.0f};
  Matrix4 viewProjection{1.0f};
  Vector3 position{0.0f};
  Vector3 forward{0.0f, 0.0f, 1.0f};
  uint32_t cullingMask = ~0u;
  bool cull = true;  // false: everything counts as visible (the warm-up pass)

  static RenderView From(const Camera::View& v, uint32_t cullingMask = ~0u);
  // False when a sphere lies wholly outside the view frustum.
  bool SphereVisible(const Vector3& centre, float radius) const;
  // False when the box, grown by pad on every side, lies wholly outside the frustum (or is empty).
  bool BoundsVisible(const PointBounds& b, float pad) const {
    return !b.empty() && SphereVisible(b.centre(), b.radius() + pad);
  }
  // Distance along the view direction (what the sorts use).
  float Depth(const Vector3& p) const { return Vec3::Dot(p - position, forward); }
};

struct DrawItem {
  // Static meshes are uploaded once and kept (keyed by the shared MeshData); dynamic ones are
  // streamed every time they are drawn.
  const MeshData* mesh = nullptr;
  const std::shared_ptr<MeshData>* sharedMesh = nullptr;
  bool* dirty = nullptr;  // set when the shared mesh changed; the backend clears it on upload
  const Material* material = nullptr;
  Matrix4 model{1.0f};
  float depth = 0.0f;
  int queue = 0;
  bool depthOffset = false;  // pulled toward the camera (decals lying on a surface)
};

class DrawList {
 public:
  void Clear();
  // Files the item into the opaque or blended list by its material; items without a mesh or
  // material are dropped.
  void Add(const DrawItem& item);
  void Sort();

  std::vector<DrawItem> opaque;
  std::vector<DrawItem> blended;
};

}  // namespace qf
