// Renderer: base of every component that puts something on screen (meshes, lines, trails,
// particles, blob shadows, cloth). Each frame the render system asks every live renderer whose
// layer the camera sees to add its draw items for that camera.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/draw_list.h"
#include "platform/render/material.h"

namespace qf {

class Renderer : public Component {
 public:
  // Shared materials; only the first is used for drawing (meshes have one surface).
  std::vector<std::shared_ptr<Material>> materials;

  std::shared_ptr<Material> sharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own material: copied from the shared one on first use, so changing it
  // leaves other renderers alone.
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> m);

  bool castShadows = false;  // kept for scene data; shadows are blob shadows

  virtual void Collect(const RenderView& view, DrawList& out) = 0;

 private:
  bool ownsMaterial_ = false;
};

}  // namespace qf
