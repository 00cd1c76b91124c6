// Check_Cam_Path: on the course's camera path object. Enable_Walkthrough (the loading screen
// closing) opens the level through Camera_Animation; a ride along the path, where a scene leaves
// the mover on, ends the same way. With no loading screen in the run (a level opened directly),
// OpenWithoutLoadingScreen has the path open the level on its first frame.
#pragma once

#include "platform/core/core.h"
#include "platform/spline/spline_animator.h"

namespace game {

class Camera_Animation;

class Check_Cam_Path : public qf::Component {
 public:
  qf::Ref<qf::SplineAnimator> SA;
  qf::Ref<qf::GameObject> Cam_UI;
  qf::Ref<qf::GameObject> Instantiated_Canvas;
  qf::Ref<qf::GameObject> ButtonForward, ButtonBackward;
  qf::Ref<Camera_Animation> CA;
  bool OpenWithoutLoadingScreen = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  void Enable_Walkthrough();
  void ApplySpeed(float S);
  void FinishWalkthrough();

 private:
  void End_Walkthrough();
  bool ending_ = false;
};

}  // namespace game
