/*
 * Stores the yaw of each "Points" trigger entered in Target_Euler.y; the object itself turns only
 * for "0000".
 */
#include "camera/set_cam_angle.h"

#include "platform/physics/collider.h"

namespace game {
using namespace qf;

void Set_Cam_Angle::OnTriggerEnter(Collider* other) {
  if (!other || !other->gameObject()->CompareTag("Points")) return;
  Transform* t = other->transform();
  if (other->gameObject()->name() == "0000") transform()->SetRotation(t->rotation());
  Target_Euler.y = t->eulerAngles().y;
}

void Set_Cam_Angle::Set_Default_Angle() {
  Vector3 e = transform()->localEulerAngles();
  // Yaw and roll are kept; only local pitch changes.
  transform()->SetLocalEulerAngles(Vector3(Default_X, e.y, e.z));
  Target_Euler.x = 25.0f;
}

}  // namespace game
