/*
 * Replaces or hands out the material in slot 0, with ownsMaterial_ recording whether that slot
 * already counts as this renderer's own.
 */
#include "platform/render/renderer.h"

namespace qf {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials.empty()) materials.push_back(std::move(m));
  else materials[0] = std::move(m);
  ownsMaterial_ = false;
}

std::shared_ptr<Material> Renderer::material() {
  if (!ownsMaterial_) {
    auto copy = materials.empty() || !materials[0] ? std::make_shared<Material>()
                                                   : std::make_shared<Material>(*materials[0]);
    SetSharedMaterial(copy);
    // Set after SetSharedMaterial, which clears the flag; the other order would make a fresh copy
    // on the next call.
    ownsMaterial_ = true;
  }
  return materials[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
  SetSharedMaterial(std::move(m));
  ownsMaterial_ = true;
}

}  // namespace qf
