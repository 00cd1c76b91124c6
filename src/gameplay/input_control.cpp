/*
 * Carries a shot from aiming to rest. Update is the hub: it turns the aim pivot, then branches on
 * whether the ball's body is asleep, which opens the controls, or moving, which locks them and
 * drains the live slider. On_Shoot_Click leads to Shoot_Ball, which sets Do_Check and wakes the
 * body; the next Update that finds it asleep runs EndOfShotCheck once. Input type, control side
 * and game type are re-read from the preferences where they are needed, while GameMode is read in
 * Start and kept.
 */
#include "gameplay/input_control.h"

#include <algorithm>
#include <cmath>

#include "camera/blocking_prevention.h"
#include "flow/ui_manager.h"
#include "gameplay/ball_fall_control.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "playerdata/player_keys.h"
#include "powerups/powerup_jump_inuse.h"
#include "powerups/powerup_stop_inuse.h"
#include "rewards/ad_rewarded.h"
#include "services/analytics_manager.h"
#include "tutorial/instruction_manager.h"

namespace game {
using namespace qf;

void Input_Control::Start() {
  Input::SetMultiTouchEnabled(true);
  IM = GetComponent<Instruction_Manager>();

  GameMode = PlayerPrefs::GetInt(kGameMode, 0);
  ContinueAfterFail = false;
  // Vertical swipes open from level 3 on, the same limit SetInput_Buttons uses for the vertical
  // buttons.
  IsAllowedVerticalSwipe = PlayerPrefs::GetInt(kSelectedLevel, 0) > 2;

  // One instance of the hit sound is made here and replayed for each strike.
  if (Audio_Hit)
    if (GameObject* hit = Instantiate(Audio_Hit, Vec3::Zero(), Quat::Identity())) hitSound_ = hit->GetComponent<AudioSource>();

  Screen::SetSleepTimeout(Screen::kNeverSleep);
  if (Power_Parent) Power_Parent->SetActive(false);

  // Last_Position keeps its initial zero until this timer fires or a shot ends, whichever comes
  // first.
  Invoke(&Input_Control::Get_Last_Position, 1.0f);

  // The chosen setter also writes the type back to the preferences. A stored value other than 0 or
  // 1 runs neither setter, so inputType keeps its earlier value.
  int type = PlayerPrefs::GetInt(kInputType, 0);
  if (type == 0)
    SetInput_Buttons();
  else if (type == 1)
    SetInput_Swipe();

  isPredctionLine = false;
  guidedLineStatus = GuidedLine_Status::HideEntireSystem;

  Rotation_Sensitivity = static_cast<float>(PlayerPrefs::GetInt(kInputSensitivity, kInputSensitivityDefault));

  if (SliderLeft) SliderLeft->SetValueWithoutNotify(0.0f);
  if (SliderRight) SliderRight->SetValueWithoutNotify(0.0f);
  if (Image_Power) Image_Power->fillAmount = 0.0f;
  ShowText = true;

  // Zoom: labels start at x1; level 1 opens at the stored step at once, other levels after
  // 0.1 s and ease there once the course camera has opened the level.
  if (T_Zoom) T_Zoom->text = "x1";
  if (T_Zoom_Mp) T_Zoom_Mp->text = "x1";
  if (PlayerPrefs::GetInt(kSelectedLevel, 1) == 1) {
    IsZoomingStarted = true;
    CurrentZoom = PlayerPrefs::GetInt(kZoomLevel, kZoomLevelDefault);
    ApplyZoom();
    // Setting the view directly leaves EaseZoom nothing to do for the camera; the arrow's scale
    // still eases to its target.
    if (Camera* cam = Camera::main()) cam->fieldOfView = TargetFOV;
  } else {
    Invoke(&Input_Control::ApplyStoredZoom, 0.1f);
  }
}

void Input_Control::ApplyStoredZoom() {
  CurrentZoom = PlayerPrefs::GetInt(kZoomLevel, kZoomLevelDefault);
  ApplyZoom();
}

void Input_Control::Update() {
  float dt = Time::deltaTime();
  if (Ball && BallR) {
    // Aiming runs whether the ball rests or rolls, and comes before UpdateAimLine so that the line
    // is built after this frame's turn.
    Aim(dt);
    Rigidbody* rb = BallR.get();
    if (rb->IsSleeping()) {
      if (isPredctionLine && !IsCompleted) UpdateAimLine();
      // Do_Check is cleared inside the call, so the check runs once per shot and not on every
      // frame the ball rests.
      if (Do_Check) EndOfShotCheck();
      SetSlidersLive(true);
      ShowText = true;
      if (!isPredctionLine && !IsCompleted) SetArrowAlpha(1.0f);
    } else {
      DisableSliders();
      SetArrowAlpha(0.0f);
      // At 5 units per second a full slider empties in 0.2 s. SetValue is used here, not the
      // silent setter, so that listeners can follow the drain.
      if (Slider* live = LiveSlider()) live->SetValue(Mathf::MoveTowards(live->value(), 0.0f, 5.0f * dt));
    }
  }

  // Counting stops just past the limit, which is enough for TouchAreaOut to tell a long press from
  // a tap.
  if (StartTimer && ClickTimer <= MaxClickDuraton) ClickTimer += dt;

  if (ShowText) {
    std::string s = PowerReadout(PowerValue());
    if (T_SliderLeft) T_SliderLeft->text = s;
    if (T_SliderRight) T_SliderRight->text = s;
  }

  // This follows UpdateAimLine because it shows or hides objects from the status set there.
  ShowGuide();
  EaseZoom(dt);
}

// --- aiming -------------------------------------------------------------------------------

Vector3 Input_Control::ScreenToSwipeWorld(Vector2 screen) const {
  if (SwipeCamera) return SwipeCamera->ScreenToWorldPoint(Vector3(screen.x, screen.y, 10.0f));
  // Without a swipe camera: ten units across the screen's height.
  float h = static_cast<float>(std::max(1, Screen::height()));
  // Both axes are divided by the height, so equal pixel distances give equal swipe lengths: on a
  // screen 1080 pixels high, 540 pixels become 5 units either way.
  return Vector3(screen.x / h * 10.0f, screen.y / h * 10.0f, 0.0f);
}

// Touches take priority, and the mouse counts only on a device without touch. On false, out is not
// written, so Aim keeps the last finger position.
bool Input_Control::FingerPoint(int index, Vector3* out) const {
  int count = Input::touchCount();
  if (count > 0) {
    // The clamp covers a finger that lifted since the press, and the -1 that Aim can pass when
    // SwipeTouchCount is 1 or less.
    index = Mathf::Clamp(index, 0, count - 1);
    *out = ScreenToSwipeWorld(Input::GetTouch(index).position);
    return true;
  }
  if (!Input::touchSupported() && Input::GetMouseButton(0)) {
    *out = ScreenToSwipeWorld(Input::mousePosition());
    return true;
  }
  return false;
}

void Input_Control::Aim(float dt) {
  Transform* pivot = Ball_Follower.get();
  if (!pivot) return;
  // The angles are read back from the pivot each frame, so turns made by TapTurn or other code are
  // kept. MoveTowardsAngle takes the shorter way round, so a pitch read as 350 reaches 20 through
  // 0.
  Vector3 e = pivot->eulerAngles();
  float p = e.x, y = e.y, r = e.z;

  if (inputType == Input_Type::Buttons) {
    if (isUp)
      p = Mathf::MoveTowardsAngle(p, UpAngle, UpSpeed * dt);
    else if (isDown)
      p = Mathf::MoveTowardsAngle(p, -UpAngle, UpSpeed * dt);
    if (isRight || isLeft) {
      // A hitch of the frame rate while a finger taps must not count as holding the button.
      turnHeld_ += std::min(dt, 0.05f);
      // With the defaults and a sensitivity of 50, a button held for 0.55 s has 0.4 s past the
      // delay, so the rate is 50 × (0.25 + 0.4 / 0.8) = 37.5 degrees per second. The ramp starts
      // at a quarter, so it is full 0.6 s after the delay.
      float held = turnHeld_ - TurnHoldDelay;
      if (held > 0.0f) {
        float rate = Rotation_Sensitivity * Mathf::Clamp(TurnStartFraction + held / TurnRampTime, 0.0f, 1.0f);
        y += (isRight ? rate : -rate) * dt;
      }
    } else {
      turnHeld_ = 0.0f;
    }
  } else if (isSwipeArea) {
    int count = Input::touchCount();
    // The finger that began the swipe was the newest touch, so its index is the count at the press
    // minus one. If an earlier finger lifts, the indices move down: a swipe begun as the second
    // touch reads index 1, then index 0.
    int index = count >= SwipeTouchCount ? SwipeTouchCount - 1 : SwipeTouchCount - 2;
    Vector3 finger;
    if (FingerPoint(index, &finger)) SwipeCurrentPos = finger;

    // The target chases the finger at a speed proportional to the previous frame's gap, and the
    // gap sets the turn speed. A finger held still therefore lets the turn fade out. With a gap of
    // 1 and a sensitivity of 50, the turn is 25 degrees per second.
    SwipeTargetPos.x = Mathf::MoveTowards(SwipeTargetPos.x, SwipeCurrentPos.x, LerpSpeed * dt * std::fabs(SwipeDistanceH));
    SwipeDistanceH = SwipeCurrentPos.x - SwipeTargetPos.x;
    if (SwipeDistanceH > SwipeDistanceHMax) SwipeDistanceH = SwipeDistanceHMax;
    if (SwipeDistanceH > MinSwipeH || SwipeDistanceH < -MinSwipeH) y += Rotation_Sensitivity * dt * SwipeDistanceH * 0.5f;

    if (IsAllowedVerticalSwipe) {
      SwipeDistanceV = SwipeCurrentPos.y - SwipeTargetPos.y;
      SwipeTargetPos.y = Mathf::MoveTowards(SwipeTargetPos.y, SwipeCurrentPos.y, LerpSpeed * dt * std::fabs(SwipeDistanceV));
      if (SwipeDistanceV > SwipeDistanceVMax) SwipeDistanceV = SwipeDistanceVMax;
      if (SwipeDistanceV > MinSwipeV)
        p = Mathf::MoveTowardsAngle(p, -UpAngle, UpSpeed * dt * SwipeDistanceV * 0.4f);
      else if (SwipeDistanceV < -MinSwipeV)
        p = Mathf::MoveTowardsAngle(p, UpAngle, UpSpeed * dt * SwipeDistanceV * -0.4f);
    }
  }
  pivot->SetEulerAngles(Vector3(p, y, r));
}

// The tap timer starts before the input type is tested because jump and stop taps work in button
// mode too.
void Input_Control::TouchAreaIn() {
  ClickTimer = 0.0f;
  StartTimer = true;
  if (PlayerPrefs::GetInt(kInputType, 0) != 1) return;
  SwipeTouchCount = Input::touchCount();
  if (SwipeTouchCount > 0) {
    SwipeStartPos = ScreenToSwipeWorld(Input::GetTouch(SwipeTouchCount - 1).position);
  } else if (!Input::touchSupported()) {
    // A desktop mouse press counts as one finger.
    SwipeTouchCount = 1;
    SwipeStartPos = ScreenToSwipeWorld(Input::mousePosition());
  }
  // Target and current both begin at the press point, so the gap is zero and the aim doesn't jump
  // when the finger lands.
  SwipeTargetPos = SwipeStartPos;
  SwipeCurrentPos = SwipeStartPos;
  SwipeDistanceH = SwipeDistanceV = 0.0f;
  isSwipeArea = true;
  CheckForTimer();
}

void Input_Control::TouchAreaOut() {
  StartTimer = false;
  // A press of at most MaxClickDuraton, 0.25 s by default, counts as a tap and is offered to both
  // power-ups.
  if (ClickTimer <= MaxClickDuraton) {
    if (PJI) PJI->CheckForJump();
    if (PSI) PSI->CheckForStop();
  }
  if (PlayerPrefs::GetInt(kInputType, 0) != 1) return;
  isSwipeArea = false;
  SwipeCurrentPos = SwipeTargetPos = SwipeStartPos;
}

void Input_Control::TapTurn(float direction) {
  // Clearing the held time makes each new press wait out TurnHoldDelay again, so a quick tap gives
  // just the fixed step.
  turnHeld_ = 0.0f;
  if (inputType != Input_Type::Buttons || !Ball || !BallR || !Ball_Follower) return;
  Vector3 e = Ball_Follower->eulerAngles();
  Ball_Follower->SetEulerAngles(Vector3(e.x, e.y + direction * TapTurnDegrees, e.z));
}

void Input_Control::RightPressed() {
  isRight = true;
  TapTurn(1.0f);
}
void Input_Control::LeftPressed() {
  // Right wins while both are held, as in the per-frame turn.
  isLeft = true;
  if (!isRight) TapTurn(-1.0f);
}

void Input_Control::RightReleased() {
  isRight = false;
  CheckForTimer();
}
void Input_Control::LeftReleased() {
  isLeft = false;
  CheckForTimer();
}
void Input_Control::MakeUp_False() {
  isUp = false;
  CheckForTimer();
}
void Input_Control::MakeDown_False() {
  isDown = false;
  CheckForTimer();
}

void Input_Control::SetInput_Buttons() {
  inputType = Input_Type::Buttons;
  if (ButtonsHorizontal) ButtonsHorizontal->SetActive(true);
  if (ButtonsVertical) ButtonsVertical->SetActive(PlayerPrefs::GetInt(kSelectedLevel, 0) > 2);
  PlayerPrefs::SetInt(kInputType, 0);
  PlayerPrefs::Save();
  // TouchAreaOut returns early in button mode, so a swipe still in progress has to be ended here.
  isSwipeArea = false;
}

void Input_Control::SetInput_Swipe() {
  inputType = Input_Type::Swipe;
  if (ButtonsHorizontal) ButtonsHorizontal->SetActive(false);
  if (ButtonsVertical) ButtonsVertical->SetActive(false);
  if (SwipeArea) SwipeArea->SetActive(true);
  PlayerPrefs::SetInt(kInputType, 1);
  PlayerPrefs::Save();
}

// --- power and strike ---------------------------------------------------------------------

Slider* Input_Control::LiveSlider() const {
  return PlayerPrefs::GetInt(kControlSide, 0) != 0 ? SliderRight.get() : SliderLeft.get();
}

float Input_Control::PowerValue() const {
  if (Image_Power) return Image_Power->fillAmount;
  Slider* live = LiveSlider();
  return live ? live->value() : 0.0f;
}

std::string Input_Control::PowerReadout(float p) const {
  // A hair above the product so that 0.42 reads 42 even when the curve lands at 41.99999.
  float v = PowerCurve.Evaluate(p) * 100.0f + 1e-3f;
  // The finite test comes first because converting NaN or infinity to an int is undefined. A curve
  // result of 0.07 reads "07", and 1 reads "100".
  int pct = std::isfinite(v) ? std::max(0, static_cast<int>(v)) : 0;
  std::string s = std::to_string(pct);
  if (s.size() == 1) s = "0" + s;
  return s;
}

void Input_Control::OnSliderChange() {
  Slider* live = LiveSlider();
  // When a gauge exists, PowerValue reads it and not the slider, so this copy is what carries the
  // player's setting into the strike.
  if (Image_Power && live) Image_Power->fillAmount = live->value();
}

void Input_Control::On_Shoot_Click() {
  CheckForTimer();
  Rigidbody* rb = BallR.get();
  if (!rb || !rb->IsSleeping()) return;
  Slider* live = LiveSlider();
  // A slider at 0.05 or below counts as no shot. The sliders are still locked below, but Update
  // reopens them while the body stays asleep.
  if (live && live->value() > 0.05f) Shoot_Ball();
  DisableSliders();
  Invoke(&Input_Control::DisableSliders, 0.1f);
}

void Input_Control::Shoot_Ball() {
  Rigidbody* rb = BallR.get();
  if (Ball)
    if (auto* fall = Ball->GetComponent<Ball_Fall_Control>()) fall->CheckForMinHeight();
  if (PJI) PJI->AllowJumpAgain();
  if (PSI) PSI->AllowedStop = true;

  SetArrowAlpha(0.0f);
  ShowText = false;
  // The extra-shots offer belongs to the rest it was made at: a strike declines it.
  if (ExtraShotsPrompt) ExtraShotsPrompt->SetActive(false);

  if (hitSound_) {
    hitSound_->SetVolume(PlayerPrefs::GetFloat(kAudioVolume, 0.0f));
    hitSound_->Play();
  }

  if (Power_Parent) Power_Parent->SetActive(false);
  Do_Check = true;
  if (BPr) BPr->IsActive = false;

  if (PlayerPrefs::GetInt(kGameType, 0) == 0 && GameMode == 0 && UM) {
    UM->Shots_Left -= 1;
    UM->ShotsRequired += 1;
  }
  // OnClick_Shoot is called while the stored shoot instruction flag is still 0.
  if (PlayerPrefs::GetInt(kInstructionsShoot, 0) == 0 && IM) IM->OnClick_Shoot();

  BasePower = MaxForce - MinForce;
  // With the default forces of 1 and 25, a curve result of 0.5 gives 1 + 24 × 0.5 = 13. Even a
  // curve result of 0 strikes with MinForce.
  float magnitude = MinForce + BasePower * PowerCurve.Evaluate(PowerValue());
  Vector3 dir = BallVector ? BallVector->forward() : Vec3::Forward();
  // Do_Check is already set, so a body left asleep would let the next Update end this shot before
  // it had moved.
  rb->WakeUp();
  rb->AddForce(dir * magnitude, FM);
  // The spin's size doesn't depend on the power: it is OutputVector's unit forward, used as the
  // rotation axis.
  if (OutputVector) rb->SetAngularVelocity(OutputVector->forward());

  if (S_Bar_L) {
    S_Bar_L->gameObject()->SetActive(true);
    // The bars copy the slider values now, before Update starts draining the live slider.
    S_Bar_L->SetValueWithoutNotify(SliderLeft ? SliderLeft->value() : 0.0f);
  }
  if (S_Bar_R) {
    S_Bar_R->gameObject()->SetActive(true);
    S_Bar_R->SetValueWithoutNotify(SliderRight ? SliderRight->value() : 0.0f);
  }

  if (isPredctionLine)
    guidedLineStatus = AimingOnElevation ? GuidedLine_Status::HideEntireSystem : GuidedLine_Status::HideLineOnly;
}

void Input_Control::SetSlidersLive(bool live) {
  float alpha = live ? 1.0f : 0.6f;
  for (CanvasGroup* cg : {SliderLeftCG.get(), SliderRightCG.get()}) {
    if (!cg) continue;
    cg->alpha = alpha;
    cg->interactable = live;
  }
  for (Slider* s : {SliderLeft.get(), SliderRight.get()})
    if (s) s->interactable = live;
}

void Input_Control::DisableSliders() { SetSlidersLive(false); }

void Input_Control::SetArrowAlpha(float a) {
  if (!ArrowGismoz) return;
  auto mat = ArrowGismoz->material();
  // Update calls this every frame, so an unchanged alpha returns early. Callers pass only 0 or 1,
  // which makes the exact comparison reliable.
  if (mat->color.a == a) return;
  mat->color.a = a;
  ArrowGismoz->SetEnabled(a > 0.0f);
}

// --- end of shot ----------------------------------------------------------------------------

void Input_Control::Get_Last_Position() {
  if (Ball) Last_Position = Ball->position();
}

void Input_Control::EndOfShotCheck() {
  int gameType = PlayerPrefs::GetInt(kGameType, 0);
  // Only counted shots can run out: a time trial or a match keeps its shot field untouched.
  bool shotsCounted = gameType == 0 && GameMode == 0;
  if (UM && shotsCounted && UM->Shots_Left <= 0 && !IsCompleted) {
    // Set before the panel opens, this keeps the failure from firing twice and also rules out the
    // extra-shots offer and the transparency below.
    IsCompleted = true;
    UM->Open_Panel_Level_Failed(1, true);
  }
  Get_Last_Position();
  Do_Check = false;
  // The strike has already been counted, so a shot taken with 3 left brings the offer once the
  // ball rests with 2.
  if (UM && shotsCounted && UM->Shots_Left == 2 && !ContinueAfterFail && !IsCompleted && Ad_Rewarded::VideoReady()) {
    AnalyticsManager::LogEvent_GA("Popups", "Only_2_Shots_Left", "Shown");
    if (ExtraShotsPrompt) ExtraShotsPrompt->SetActive(true);
  }
  if (!IsCompleted && BPr) BPr->IsActive = true;
  CheckForInsrutionsAfterPause();
}

void Input_Control::CheckForTimer() {
  // The clock starts on the player's first control action, not on loading. A missing IM counts as
  // no instruction showing.
  if (GameMode == 1 && !IsCompleted && !(IM && IM->isInstructionShowing) && UM) UM->StartTime = true;
}

void Input_Control::CheckForInsrutionsAfterPause() {
  if (IM && !IM->isInstructionShowing && PlayerPrefs::GetInt(kGameType, 0) == 0) IM->CheckForInstructions();
}

void Input_Control::Enable_Transparency() {
  if (BPr) BPr->IsActive = true;
}
void Input_Control::Disable_Transparency() {
  if (BPr) BPr->IsActive = false;
}

}  // namespace game
