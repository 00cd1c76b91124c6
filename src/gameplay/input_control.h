// Input_Control: the shot controller on the "Cam_UI" object. Turns buttons or swipes into the aim
// (yaw and pitch of the aim pivot), the live power slider into the strike power, strikes the ball
// along BallVector, notices the end of each shot (the ball's body asleep), counts shots in
// single-player fixed-shots play and fails the level when they run out. It also owns the laser
// aim line and the three zoom steps (input_control_guide.cpp).
#pragma once

#include "gameplay/response_curve.h"
#include "platform/core/core.h"
#include "platform/physics/physics_types.h"

namespace qf {
class Rigidbody;
class Renderer;
class Image;
class Slider;
class CanvasGroup;
class Text;
class Camera;
class LineRenderer;
class SphereCollider;
class AudioSource;
}  // namespace qf

namespace game {

class UI_Manager;
class Instruction_Manager;
class Blocking_Prevention;
class Powerup_Jump_InUse;
class Powerup_Stop_InUse;

class Input_Control : public qf::Component {
 public:
  enum class Input_Type { Buttons = 0, Swipe = 1 };
  enum class GuidedLine_Status { ShowLine = 0, HideLineOnly = 1, HideEntireSystem = 2 };

  qf::Ref<qf::Transform> Ball;
  qf::Ref<qf::Transform> Ball_Follower;
  float Rotation_Sensitivity = 50.0f;
  bool Do_Check = false;
  qf::Ref<qf::GameObject> Power_Parent;
  qf::Ref<qf::Image> Image_Power;
  float MinForce = 1.0f;
  float MaxForce = 25.0f;
  bool IsCompleted = false;
  qf::Template Audio_Hit;
  qf::Vector3 Last_Position{0.0f};
  qf::Ref<UI_Manager> UM;
  bool isRight = false, isLeft = false;
  bool ContinueAfterFail = false;
  float UpAngle = 20.0f;
  float UpSpeed = 30.0f;
  bool isUp = false, isDown = false;
  Input_Type inputType = Input_Type::Buttons;
  qf::Ref<qf::GameObject> SwipeArea;
  qf::Ref<qf::Transform> BallVector;
  qf::Ref<qf::Rigidbody> BallR;
  // The aim arrow on the ground under the ball (a see-through mesh; its alpha shows or hides it).
  qf::Ref<qf::Renderer> ArrowGismoz;
  float BasePower = 0.0f;
  qf::Ref<qf::GameObject> ExtraShotsPrompt;
  qf::Ref<Blocking_Prevention> BPr;
  qf::ForceMode FM = qf::ForceMode::Impulse;
  qf::Ref<qf::Slider> SliderLeft, SliderRight;
  float LerpSpeed = 6.0f;
  float MinSwipeH = 0.02f, MinSwipeV = 0.05f;
  bool IsAllowedVerticalSwipe = false;
  qf::Vector3 SwipeStartPos{0.0f}, SwipeCurrentPos{0.0f}, SwipeTargetPos{0.0f};
  float SwipeDistanceH = 0.0f, SwipeDistanceV = 0.0f;
  float SwipeDistanceHMax = 3.0f, SwipeDistanceVMax = 3.0f;
  bool isSwipeArea = false;
  qf::Ref<qf::Camera> SwipeCamera;
  qf::Ref<qf::GameObject> ButtonsHorizontal, ButtonsVertical;
  qf::Ref<qf::CanvasGroup> SliderLeftCG, SliderRightCG;
  ResponseCurve PowerCurve = ResponseCurve::Linear();
  qf::Ref<qf::Text> T_SliderLeft, T_SliderRight;
  bool ShowText = true;
  qf::Ref<Instruction_Manager> IM;
  int GameMode = 0;
  qf::Ref<Powerup_Jump_InUse> PJI;
  qf::Ref<Powerup_Stop_InUse> PSI;
  float ClickTimer = 0.0f;
  bool StartTimer = false;
  float MaxClickDuraton = 0.25f;
  int SwipeTouchCount = 0;
  qf::Ref<qf::Slider> S_Bar_L, S_Bar_R;

  // Aim line.
  qf::Ref<qf::Transform> OutputVector;
  qf::Ref<qf::Transform> EndVector;
  qf::Ref<qf::LineRenderer> LR;
  float ReflectionLength = 1.0f;
  float GuidedLineMax = 7.0f;
  float GuidedLineMin = 3.0f;
  qf::Ref<qf::SphereCollider> SC;
  bool isPredctionLine = false;
  qf::Ref<qf::Transform> HitDetector;
  qf::Ref<qf::Transform> HitBallPosition;
  float AllowedGroundDistance = 0.0f;
  bool AimingOnElevation = false;
  float StartDistance = 0.25f;
  GuidedLine_Status guidedLineStatus = GuidedLine_Status::HideEntireSystem;

  // Zoom.
  int CurrentZoom = 1;
  float ZoomSpeed_FOV = 40.0f;
  float ZoomSpeed_Arrow = 1.0f;
  bool IsZoomingStarted = false;
  float TargetFOV = 60.0f;
  float FOV_x1 = 60.0f, FOV_x2 = 48.0f, FOV_x3 = 38.0f;
  float TargetScale = 1.0f;
  float Scale_x1 = 1.0f, Scale_x2 = 0.85f, Scale_x3 = 0.7f;
  qf::Ref<qf::Text> T_Zoom, T_Zoom_Mp;

  void Start() override;
  void Update() override;

  // Bound to on-screen controls.
  // A press of a turn button turns by TapTurnDegrees at once; held past TurnHoldDelay the
  // turn speeds up from a slow start to Rotation_Sensitivity degrees per second over TurnRampTime.
  void RightPressed();
  void RightReleased();
  void LeftPressed();
  void LeftReleased();
  float TapTurnDegrees = 0.75f;
  float TurnHoldDelay = 0.15f;
  float TurnRampTime = 0.8f;
  float TurnStartFraction = 0.25f;
  void MakeUp_True() { isUp = true; }
  void MakeUp_False();
  void MakeDown_True() { isDown = true; }
  void MakeDown_False();
  void TouchAreaIn();
  void TouchAreaOut();
  void OnSliderChange();
  void On_Shoot_Click();
  void SwapZoom();
  void Enable_Transparency();
  void Disable_Transparency();

  // Called by other components.
  void SetInput_Buttons();
  void SetInput_Swipe();
  void CheckForTimer();
  void CheckForInsrutionsAfterPause();
  void EnablePredctinoLine();
  void DisablePredctionLine();
  void EnableCamZoom();

  // Timer targets.
  void Get_Last_Position();
  void DisableSliders();
  void ZoomNow();
  void ApplyStoredZoom();

  // The slider that sets the power ("ControlSide" 0: left, otherwise right).
  qf::Slider* LiveSlider() const;
  // The power value 0..1 (the gauge fill, or the live slider without a gauge).
  float PowerValue() const;
  // The percentage readout for a power value: integer part of PowerCurve(p) × 100, two digits.
  std::string PowerReadout(float p) const;

 private:
  void Aim(float dt);
  void TapTurn(float direction);
  float turnHeld_ = 0.0f;  // seconds a turn button has been held
  void Shoot_Ball();
  void EndOfShotCheck();
  void SetSlidersLive(bool live);
  qf::Vector3 ScreenToSwipeWorld(qf::Vector2 screen) const;
  bool FingerPoint(int index, qf::Vector3* out) const;
  void UpdateAimLine();
  void ShowGuide();
  void ApplyZoom();
  void EaseZoom(float dt);
  void SetArrowAlpha(float a);

  qf::Ref<qf::AudioSource> hitSound_;
};

}  // namespace game
