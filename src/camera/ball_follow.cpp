#include "camera/ball_follow.h"

#include "camera/camera_rotation.h"
#include "course/course_units.h"
#include "platform/physics/physics_facade.h"

namespace game {
using namespace qf;

void Ball_Follow::Start() {
  if (auto* turntable = GetComponent<Camera_Rotation>()) turntable->SetEnabled(false);
  Invoke(&Ball_Follow::SetDownNow, 0.5f);
}

void Ball_Follow::SetDownNow() {
  Vector3 e = transform()->eulerAngles();
  transform()->SetEulerAngles(Vector3(-10.0f, e.y, e.z));
  ClearTheView();
}

// At -10 degrees the camera of a ball on the tee stands behind the start block's back wall and
// looks at the ball just over it: the wall fills the first view, faded see-through. Pitching the
// pivot down swings the camera up around the ball (which stays where it is on screen) until the
// line from the camera to the ball clears the course by the see-through volume's reach.
void Ball_Follow::ClearTheView() {
  Transform* cam = transform()->Find("Cam_Target");
  if (!cam) return;
  Vector3 e = transform()->eulerAngles();
  for (float pitch = -10.0f; pitch <= kMaxClearingPitch; pitch += 2.0f) {
    transform()->SetEulerAngles(Vector3(pitch, e.y, e.z));
    if (ViewIsClear(cam->position())) return;
  }
  transform()->SetEulerAngles(Vector3(-10.0f, e.y, e.z));  // nothing helps: the usual view
}

bool Ball_Follow::ViewIsClear(const Vector3& camera) const {
  constexpr float kReach = 0.2f;      // the see-through volume's half height, and a little more
  constexpr float kNearBall = 0.75f;  // the volume stops short of the ball (the ground under it)
  const Vector3 ball = transform()->position();
  const Vector3 toCamera = camera - ball;
  const float length = Vec3::Magnitude(toCamera);
  if (length <= kNearBall) return true;
  const Vector3 dir = toCamera / length;
  RaycastHit hit;
  return !Physics::SphereCast(ball + dir * kNearBall, kReach, dir, hit, length - kNearBall, 1 << kWorldColliderLayer,
                              QueryTriggerInteraction::Ignore);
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
