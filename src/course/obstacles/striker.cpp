// Striker motion.
#include "course/obstacles/striker.h"

namespace game {

// Slides the block along a straight line and flips CurrentTarget on exact equality, which relies
// on MoveTowards returning the target itself once within one step.
void Striker::Update() {
  const qf::Vector3& target = CurrentTarget == Start_Pos::Left ? PosLeft : PosRight;
  transform()->localPosition = qf::Vec3::MoveTowards(transform()->localPosition, target, SpeedMovement * qf::Time::deltaTime());
  if (transform()->localPosition == target)
    CurrentTarget = CurrentTarget == Start_Pos::Left ? Start_Pos::Right : Start_Pos::Left;
}

}  // namespace game
