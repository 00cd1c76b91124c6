// Texture scrolling and bobbing.
#include "course/devices/surface_animators.h"

#include <cmath>

#include "platform/render/mesh_renderer.h"

namespace game {

// Drives two per-frame animations from elapsed time: a texture offset that restarts after passing
// 1, and a sine bob around the position stored in Start.
void TilingAnimation::Update() {
  if (CurrentOffset > 1.0f) CurrentOffset = 0.0f;
  // At the default Speed of 5 the offset grows by 0.5 per second, so one run takes about 2 s.
  CurrentOffset += Speed * 0.1f * qf::Time::deltaTime();
  auto* r = GetComponent<qf::MeshRenderer>();
  if (!r) r = GetComponentInChildren<qf::MeshRenderer>();
  if (r) r->material()->mainTextureOffset = {CurrentOffset, 0.0f};
}

void YAnimator::Start() { normalPosition = transform()->position(); }

void YAnimator::Update() {
  passedTime += qf::Time::deltaTime() * speed;
  transform()->SetPosition(normalPosition + qf::Vector3(0, yOffset * std::sin(passedTime), 0));
}

}  // namespace game
