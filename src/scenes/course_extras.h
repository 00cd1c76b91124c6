// The small extras of the play screen: the time-trial "+45s" video button beside the clock, the
// coin-bought shots on the extra-shots offer with the glow that draws the eye to it, the mirror
// fill of the power sliders, the ride's speed button and the developer toggle.
#pragma once

namespace qf {
class GameObject;
class Slider;
class Transform;
}  // namespace qf

namespace game {

class Check_Cam_Path;
class Input_Control;
class UI_Manager;

struct CourseExtrasParts {
  UI_Manager* um = nullptr;
  Input_Control* ic = nullptr;
  qf::Transform* hud = nullptr;          // the play HUD (level, shots or time, zoom)
  qf::GameObject* offer = nullptr;       // the extra-shots offer
  qf::Slider* sliders[2] = {nullptr, nullptr};  // the power sliders
  Check_Cam_Path* ride = nullptr;        // the ride along the course path
  qf::Transform* rideCanvas = nullptr;   // the ride's full-screen skip layer
};

void BuildCourseExtras(const CourseExtrasParts& parts);

}  // namespace game
