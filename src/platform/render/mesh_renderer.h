// MeshFilter holds the mesh of an object; MeshRenderer draws it with the renderer's material.
// The GPU copy is made on first draw; call MarkDirty() after changing the mesh's data in place.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/mesh_data.h"
#include "platform/render/renderer.h"

namespace qf {

class MeshFilter : public Component {
 public:
  std::shared_ptr<MeshData> mesh;

  void SetMesh(std::shared_ptr<MeshData> m) {
    mesh = std::move(m);
    MarkDirty();
  }
  void MarkDirty() {
    dirty_ = true;
    boundsValid_ = false;
  }
  // Local-space bounding sphere of the mesh (radius 0 without one).
  void Bounds(Vector3* centre, float* radius);
  bool* dirtyFlag() { return &dirty_; }

 private:
  bool dirty_ = false;
  bool boundsValid_ = false;
  const MeshData* boundsOf_ = nullptr;
  Vector3 centre_{0.0f};
  float radius_ = 0.0f;
};

class MeshRenderer : public Renderer {
 public:
  void Collect(const RenderView& view, DrawList& out) override;
};

}  // namespace qf
