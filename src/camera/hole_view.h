// Hole_View: the look-ahead a player calls while aiming. Holding the view-hole button flies the
// main camera up to a view over the hole (from behind it, toward the ball); letting go flies it
// back to its place on the aim pivot. Nothing else changes: the aim stays where it was.
#pragma once

#include "platform/core/core.h"

namespace game {

class Input_Control;

class Hole_View : public qf::Component {
 public:
  qf::Ref<qf::Transform> Cam;    // the main camera (it hangs on the aim pivot)
  qf::Ref<Input_Control> IC;     // its ball is looked back at from over the hole
  float BlendSpeed = 2.5f;       // of the flight, in full flights per second
  float Height = 7.0f, Back = 5.0f;

  void Press();
  void Release();
  bool held() const { return held_; }
  float blend() const { return blend_; }
  void LateUpdate() override;

  // Where the hole is: the cup's trigger in the running course, if any.
  static qf::Transform* FindHole();

 private:
  bool held_ = false;
  float blend_ = 0.0f;
  bool saved_ = false;
  qf::Vector3 homePos_{0.0f};
  qf::Quaternion homeRot_{1, 0, 0, 0};
};

}  // namespace game
