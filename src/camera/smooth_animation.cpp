/*
 * Follows the target from behind with damped yaw and height.
 */
#include "camera/smooth_animation.h"

namespace game {
using namespace qf;

void Smooth_Animation::LateUpdate() {
  if (!target) return;
  float dt = Time::deltaTime();
  // LerpAngle takes the shorter way round, so 350 to 10 degrees turns 20, not 340.
  float yaw = Mathf::LerpAngle(transform()->eulerAngles().y, target->eulerAngles().y, rotationDamping * dt);
  float h = Mathf::Lerp(transform()->position().y, target->position().y + height, heightDamping * dt);
  Vector3 p = target->position() - Quat::Euler(0.0f, yaw, 0.0f) * Vec3::Forward() * distance;
  p.y = h;
  transform()->SetPosition(p);
  transform()->LookAt(target.get());
}

}  // namespace game
