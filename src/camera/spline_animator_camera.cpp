/*
 * Moves the object along the tagged spline and aims it at a point further on.
 */
#include "camera/spline_animator_camera.h"

namespace game {
using namespace qf;

void SplineAnimatorCamera::Awake() {
  // With no tagged object and no spline already set, Update does nothing.
  if (GameObject* path = GameObject::FindWithTag("Camera_Path")) spline = path->GetComponent<Spline>();
}

void SplineAnimatorCamera::Update() {
  if (!spline) return;
  passedTime += Time::deltaTime() * speed;
  transform()->SetPosition(spline->GetPoint(WrapSplineParameter(passedTime, wrapMode)) + Vector3(0, 1, 0));
  transform()->LookAt(spline->GetPoint(WrapSplineParameter(passedTime + targetOffSet, wrapMode)));
}

}  // namespace game
