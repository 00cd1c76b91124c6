/*
 * Turns the object about its vertical axis, leaving pitch and roll alone.
 */
#include "camera/camera_rotation.h"

namespace game {
using namespace qf;

void Camera_Rotation::Update() {
  Vector3 e = transform()->eulerAngles();
  transform()->SetEulerAngles(Vector3(e.x, e.y + Speed * Time::deltaTime(), e.z));
}

}  // namespace game
