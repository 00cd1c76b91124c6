/*
 * Shows one countdown item, then grows and fades it each frame; StartNow resets both, so it can be
 * replayed.
 */
#include "flow/counter_fade.h"

namespace game {
using namespace qf;

void Counter_Fade::Remember() {
  // Start and StartNow both come here; only the first call may read the scale, before Update
  // changes it.
  if (remembered_) return;
  remembered_ = true;
  DefaultScale = transform()->localScale;
  TargetScale = Vector3(3.0f);
  if (CG) CG->alpha = 0.0f;
}

void Counter_Fade::Start() { Remember(); }

void Counter_Fade::StartNow() {
  Remember();
  transform()->localScale = DefaultScale;
  if (CG) CG->alpha = 1.0f;
  isActive = true;
}

void Counter_Fade::Update() {
  if (!isActive) return;
  float dt = Time::deltaTime();
  // At the default speed the fade takes about 0.83 s.
  if (CG) CG->alpha = Mathf::MoveTowards(CG->alpha, 0.0f, speed_Fade * dt);
  transform()->localScale = Vec3::MoveTowards(transform()->localScale, TargetScale, speed_Scale * dt);
}

}  // namespace game
