// The three in-play power-ups: start (one taken from the stock), countdown, expiry, taps.
#include "gameplay/ball_body.h"
#include "gameplay/input_control.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/image.h"
#include "playerdata/achievement_holder.h"
#include "playerdata/gpgs_manager.h"
#include "playerdata/player_keys.h"
#include "powerups/powerup_jump_inuse.h"
#include "powerups/powerup_laser_inuse.h"
#include "powerups/powerup_stop_inuse.h"

namespace game {
using namespace qf;

namespace {

// Takes one from the stock under key; false when there is none.
bool TakeFromStock(const char* key) {
  int n = PlayerPrefs::GetInt(key, 0);
  if (n <= 0) return false;
  PlayerPrefs::SetInt(key, n - 1);
  PlayerPrefs::Save();
  if (GPGS_Manager* gm = Engine::Current().FindObjectOfType<GPGS_Manager>()) gm->AutoSave_Data();
  return true;
}

void ReportUse() {
  if (AchievementManager* am = AchievementHolder::Manager()) am->SubmitAchievement_PowerUpUse_Incremental();
}

// Counts T down; true once, on the frame it runs out.
bool CountDown(float& T, float duration, bool& hasNoted, Image* outline) {
  if (T > 0.0f) {
    T -= Time::deltaTime();
    if (outline) outline->fillAmount = duration > 0.0f ? std::max(0.0f, T) / duration : 0.0f;
    return false;
  }
  if (hasNoted) return false;
  hasNoted = true;
  return true;
}

bool Moving(Rigidbody* rb) { return rb && !rb->IsSleeping() && !rb->isKinematic(); }

void ShowHint(const Ref<GameObject>& hint, bool on) {
  if (hint && hint->activeSelf() != on) hint->SetActive(on);
}

void ExpireTouchArea(const Ref<GameObject>& swipeTouch, const Ref<GameObject>& hint) {
  if (PlayerPrefs::GetInt(kInputType, 0) == 0 && swipeTouch) swipeTouch->SetActive(false);
  ShowHint(hint, false);
}

}  // namespace

void Powerup_Jump_InUse::StartJump() {
  if (isActive || !TakeFromStock(kTotalJumps)) return;
  isActive = true;
  hasNoted = false;
  AllowedJump = true;
  T = MaxTime;
  JumpDuration = static_cast<int>(MaxTime);
  if (SwipeTouch) SwipeTouch->SetActive(true);
}

void Powerup_Jump_InUse::Update() {
  if (!isActive) return;
  if (T > 0.0f) ShowHint(HandAnimation, Ball && Moving(Ball.get()) && AllowedJump);
  if (CountDown(T, MaxTime, hasNoted, ImOutline.get())) {
    isActive = false;
    ExpireTouchArea(SwipeTouch, HandAnimation);
  }
}

void Powerup_Jump_InUse::CheckForJump() {
  if (!isActive || !Ball || !AllowedJump || !Moving(Ball.get())) return;
  Ball->AddForce(Vector3(0.0f, JumpForce, 0.0f), ForceMode::VelocityChange);
  AllowedJump = false;
  ReportUse();
}

void Powerup_Stop_InUse::StartStop() {
  if (isActive || !TakeFromStock(kTotalStops)) return;
  isActive = true;
  hasNoted = false;
  AllowedStop = true;
  T = MaxTime;
  StopDuration = static_cast<int>(MaxTime);
  if (SwipeTouch) SwipeTouch->SetActive(true);
}

void Powerup_Stop_InUse::Update() {
  if (!isActive) return;
  if (T > 0.0f) ShowHint(HandAnimation, Ball && Moving(Ball.get()) && AllowedStop);
  if (CountDown(T, MaxTime, hasNoted, ImOutline.get())) {
    isActive = false;
    ExpireTouchArea(SwipeTouch, HandAnimation);
  }
}

void Powerup_Stop_InUse::CheckForStop() {
  if (!isActive || !Ball) return;
  AllowedStop = false;
  ReportUse();
  Rigidbody* rb = Ball.get();
  FreezeBody(rb);
  ReleaseBody(rb);
  // Kinematic and straight back within one frame leaves the body as it was: clear it here.
  rb->SetVelocity(Vector3(0.0f));
  rb->SetAngularVelocity(Vector3(0.0f));
}

void Powerup_Laser_InUse::StartLaser() {
  if (isActive || !TakeFromStock(kTotalLasers)) return;
  isActive = true;
  hasNoted = false;
  T = MaxTime;
  LaserDuration = static_cast<int>(MaxTime);
  if (IC) IC->EnablePredctinoLine();
  ReportUse();
}

void Powerup_Laser_InUse::Update() {
  if (!isActive || (IC && IC->IsCompleted)) return;
  if (CountDown(T, MaxTime, hasNoted, ImOutline.get())) {
    isActive = false;
    if (IC) IC->DisablePredctionLine();
  }
}

}  // namespace game
