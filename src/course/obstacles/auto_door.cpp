// Auto_Door timing.
#include "course/obstacles/auto_door.h"

namespace game {

void Auto_Door::Start() {
  Target_Pos = Pos_Up;
  if (Door) New_Pos = Door->localPosition;
  InvokeRepeating(&Auto_Door::SwitchTarget, Delay, Delay);
}

void Auto_Door::SwitchTarget() { Target_Pos = Target_Pos == Pos_Up.get() ? Pos_Down : Pos_Up; }

void Auto_Door::Update() {
  if (!Door || !Target_Pos) return;
  // x and z keep the door's values from start; only the height follows the target.
  New_Pos.y = qf::Mathf::MoveTowards(Door->localPosition.y, Target_Pos->localPosition.y, Speed * qf::Time::deltaTime());
  Door->localPosition = New_Pos;
}

}  // namespace game
