#include "camera/ball_follow.h"

#include "camera/camera_rotation.h"

namespace game {
using namespace qf;

void Ball_Follow::Start() {
  if (auto* turntable = GetComponent<Camera_Rotation>()) turntable->SetEnabled(false);
  Invoke(&Ball_Follow::SetDownNow, 0.5f);
}

void Ball_Follow::SetDownNow() {
  Vector3 e = transform()->eulerAngles();
  transform()->SetEulerAngles(Vector3(-10.0f, e.y, e.z));
}

void Ball_Follow::Update() {
  if (!Target_Ball) return;
  Vector3 target = Target_Ball->position();
  Vector3 here = transform()->position();
  switch (PropogationType) {
    case Propogation::Sudden: transform()->SetPosition(target); break;
    case Propogation::MoveTowards: transform()->SetPosition(Vec3::MoveTowards(here, target, Speed * Time::deltaTime())); break;
    case Propogation::Lerp: transform()->SetPosition(Vec3::Lerp(here, target, Speed * 0.15f * Time::deltaTime())); break;
  }
}

}  // namespace game
