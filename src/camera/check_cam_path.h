// Check_Cam_Path: on the course's camera path object. Enable_Walkthrough (the loading screen
// closing) opens the level through Camera_Animation; a ride along the path, where a scene leaves
// the mover on, ends the same way. With no loading screen in the run (a level opened directly),
// OpenWithoutLoadingScreen has the path open the level on its first frame. With RideWhenHoleHidden
// a single-player course whose hole cannot be seen from the tee, reached through the loading
// screen, opens with a ride of the main camera along the course path, which a tap on
// Instantiated_Canvas skips.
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
  bool RideWhenHoleHidden = false;
  float RideMetresPerSecond = 7.0f;  // the ride's pace, within 3 to 8 seconds in all
  qf::Vector3 RideCameraOffset{0.0f, 2.4f, -3.2f};
  float RideCameraPitch = 26.0f;

  // True when the straight line from the tee to the flag is blocked, or the hole lies well off
  // the way the path leaves the tee (out of the opening view).
  static bool HoleHiddenFromTee(const qf::Spline& path, const qf::Vector3& hole);
  bool riding() const { return riding_; }
  void Skip();

  void Awake() override;
  void Start() override;
  void Update() override;

  void Enable_Walkthrough();
  // Sets the path follower's speed (path fraction per second); a ride started later keeps it.
  void ApplySpeed(float S);
  void FinishWalkthrough();

 private:
  void End_Walkthrough();
  void StartRide();
  void OpenLevel(bool mayRide);
  bool ending_ = false;
  bool riding_ = false;
  float appliedSpeed_ = 0.0f;  // from the speed control; 0: the ride's own pace
};

}  // namespace game
