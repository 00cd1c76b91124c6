/*
 * Pulses a button's scale: Toggle flips the target and schedules itself again, while Update eases
 * toward it.
 */
#include "flow/button_blink.h"

namespace game {
using namespace qf;

void Button_Blink::Start() {
  Target_Scale = Vector3(Max_Scale);
  Invoke(&Button_Blink::Toggle, Interval);
}

void Button_Blink::Toggle() {
  // The exact comparison holds because Target_Scale is only assigned, never eased.
  Target_Scale = Target_Scale.x == 1.0f ? Vector3(Max_Scale) : Vector3(1.0f);
  Invoke(&Button_Blink::Toggle, Interval);
}

void Button_Blink::Update() {
  transform()->localScale = Vec3::Lerp(transform()->localScale, Target_Scale, Speed * Time::deltaTime());
}

}  // namespace game
