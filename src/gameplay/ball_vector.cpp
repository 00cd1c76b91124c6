/*
 * Follow copies the pivot's position and yaw, and leaves the transform untouched without a pivot.
 */
#include "gameplay/ball_vector.h"

namespace game {
using namespace qf;

void Ball_Vector::LateUpdate() { Follow(); }

void Ball_Vector::Follow() {
  if (!Pivot) return;
  transform()->SetPosition(Pivot->position());
  transform()->SetEulerAngles(Vector3(0.0f, Pivot->eulerAngles().y, 0.0f));
}

}  // namespace game
