#include "camera/spline_animator_gravity.h"

#include "platform/physics/rigidbody.h"

namespace game {
using namespace qf;

void SplineAnimatorGravity::FixedUpdate() {
  auto* rb = GetComponent<Rigidbody>();
  if (!rb || !spline) return;
  Vector3 p = rb->position();
  Vector3 v = spline->GetClosestPoint(p, iterations) - p;
  float d = Vec3::Magnitude(v);
  // On the curve itself there is no direction to pull in.
  if (d < 1e-4f) return;
  rb->AddForce(v / (d * d * d) * gravityConstant * rb->mass);
}

}  // namespace game
