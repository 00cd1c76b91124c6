// The three in-play power-ups: start (one taken from the stock), countdown, expiry, taps.
#include "gameplay/ball_body.h"
#include "gameplay/input_control.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/image.h"
#include "playerdata/achievement_holder.h"
#include "playerdata/player_keys.h"
#include "playerdata/save_game_manager.h"
#include "powerups/powerup_controller.h"
#include "powerups/powerup_jump_inuse.h"
#include "powerups/powerup_laser_inuse.h"
#include "powerups/powerup_selection.h"
#include "powerups/powerup_stop_inuse.h"

namespace game {
using namespace qf;

namespace {

using Powerups = PowerUp_Controller::Powerups;

// Takes one from the stock under key; false when there is none.
bool TakeFromStock(const char* key) {
  int n = PlayerPrefs::GetInt(key, 0);
  if (n <= 0) return false;
  PlayerPrefs::SetInt(key, n - 1);
  PlayerPrefs::Save();
  SaveGame_Manager::RequestFromScene();
  return true;
}

void ReportUse() {
  if (AchievementManager* am = AchievementHolder::Manager()) am->SubmitAchievement_PowerUpUse_Incremental();
}

// A start acts only on a kind selected in the popup and not yet running (with no popup button
// wired, on any kind in stock). On success the button reads as running and the time is set.
template <class Sel>
bool Begin(bool& isActive, Sel* sel, const char* key, float& T, float& maxTime) {
  if (isActive) return false;
  if (sel && (!sel->isSelected || sel->isActive)) return false;
  if (!TakeFromStock(key)) return false;
  if (sel) {
    sel->isActive = true;
    sel->isSelected = false;
    maxTime = static_cast<float>(sel->MaxTime);
  }
  isActive = true;
  T = maxTime;
  return true;
}

// Time up: the button no longer reads as running and the kind leaves its slot.
template <class Sel>
void End(Sel* sel, PowerUp_Controller* pc, Powerups kind) {
  if (sel) sel->isActive = false;
  if (pc) pc->RemovePowerUp(kind);
}

bool Paused(const Ref<PowerUp_Controller>& pc) { return pc && pc->PopupEnabled; }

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
  if (!Begin(isActive, PJS.get(), kTotalJumps, T, MaxTime)) return;
  hasNoted = false;
  AllowedJump = true;
  JumpDuration = static_cast<int>(MaxTime);
  if (SwipeTouch) SwipeTouch->SetActive(true);
}

void Powerup_Jump_InUse::Update() {
  if (!isActive || Paused(PC)) return;
  if (T > 0.0f) ShowHint(HandAnimation, Ball && Moving(Ball.get()) && AllowedJump);
  if (CountDown(T, MaxTime, hasNoted, ImOutline.get())) {
    isActive = false;
    End(PJS.get(), PC.get(), Powerups::Jump);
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
  if (!Begin(isActive, PJS.get(), kTotalStops, T, MaxTime)) return;
  hasNoted = false;
  AllowedStop = true;
  StopDuration = static_cast<int>(MaxTime);
  if (SwipeTouch) SwipeTouch->SetActive(true);
}

void Powerup_Stop_InUse::Update() {
  if (!isActive || Paused(PC)) return;
  if (T > 0.0f) ShowHint(HandAnimation, Ball && Moving(Ball.get()) && AllowedStop);
  if (CountDown(T, MaxTime, hasNoted, ImOutline.get())) {
    isActive = false;
    End(PJS.get(), PC.get(), Powerups::Stop);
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
  if (!Begin(isActive, PLS.get(), kTotalLasers, T, MaxTime)) return;
  hasNoted = false;
  LaserDuration = static_cast<int>(MaxTime);
  if (IC) IC->EnablePredctinoLine();
  ReportUse();
}

void Powerup_Laser_InUse::Update() {
  if (!isActive || Paused(PC) || (IC && IC->IsCompleted)) return;
  if (CountDown(T, MaxTime, hasNoted, ImOutline.get())) {
    isActive = false;
    End(PLS.get(), PC.get(), Powerups::Laser);
    if (IC) IC->DisablePredctionLine();
  }
}

}  // namespace game
