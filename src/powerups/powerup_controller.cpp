/*
 * Keeps the chosen power-up kinds in two slots and redraws the tray from them every frame. Adding
 * and removing change only the slots and the count; the next Update moves the tray and eases the
 * icons in or out. Closing the popup offers each slotted kind to its in-use component, which takes
 * one from the stock and, when its time is up, calls RemovePowerUp to free the slot.
 */
#include "powerups/powerup_controller.h"

#include "platform/core/math.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"
#include "platform/ui/rect_transform.h"
#include "powerups/powerup_jump_inuse.h"
#include "powerups/powerup_laser_inuse.h"
#include "powerups/powerup_stop_inuse.h"

namespace game {
using namespace qf;

void PowerUp_Controller::Start() {
  for (auto* icon : {PowerupLaser.get(), PowerupJump.get(), PowerupStop.get()})
    if (icon) icon->transform()->localScale = Vector3(0.0f);
}

// With both slots taken the call changes nothing.
void PowerUp_Controller::AddPowerUp(Powerups P) {
  if (CurrentActivePowerUps == 0) {
    PowerUp1 = P;
    CurrentActivePowerUps = 1;
  } else if (CurrentActivePowerUps == 1) {
    PowerUp2 = P;
    CurrentActivePowerUps = 2;
  }
}

// P must be in a slot: with one active it is not compared, and with two any P other than PowerUp1
// clears PowerUp2. Removing Laser from Laser, Jump moves Jump into the first slot, so the next
// kind added goes second.
void PowerUp_Controller::RemovePowerUp(Powerups P) {
  if (CurrentActivePowerUps == 1) {
    PowerUp1 = PowerUp2 = Powerups::None;
    CurrentActivePowerUps = 0;
  } else if (CurrentActivePowerUps == 2) {
    if (PowerUp1 == P) PowerUp1 = PowerUp2;
    PowerUp2 = Powerups::None;
    CurrentActivePowerUps = 1;
  }
}

void PowerUp_Controller::OnPopup_Enabled() {
  auto show = [](const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
  };
  if (PlayerPrefs::GetInt(kPowerUpInstructions, 0) == 0 && PlayerPrefs::GetInt(kGameType, 0) == 0) {
    // The first visit: only the laser's tip, and no way out until the laser is chosen.
    show(Tip1, false);
    show(Tip2, true);
    show(AdButton, false);
    show(PowerupButton, false);
    show(CloseButton, false);
  } else if (!(Tip2 && Tip2->activeSelf())) {
    show(Tip1, true);  // the usual hint, once the lesson's own lines are gone
  }
  PopupEnabled = true;
}

void PowerUp_Controller::OnPopup_Disabled() {
  // Cleared before the early return, so the paused clocks run again even when nothing was
  // selected.
  PopupEnabled = false;
  if (CurrentActivePowerUps == 0) return;
  // Each start acts only on a kind that is selected and not yet running.
  if (InSlot(Powerups::Laser) && PLI) PLI->StartLaser();
  if (InSlot(Powerups::Jump) && PJI) PJI->StartJump();
  if (InSlot(Powerups::Stop) && PSI) PSI->StartStop();
}

void PowerUp_Controller::PlaceTray() {
  auto at = [](RectTransform* what, RectTransform* where) {
    if (what && where) what->anchoredPosition = where->anchoredPosition;
  };
  auto icon = [this](Powerups p) -> RectTransform* {
    switch (p) {
      case Powerups::Laser: return PowerupLaser.get();
      case Powerups::Jump: return PowerupJump.get();
      case Powerups::Stop: return PowerupStop.get();
      default: return nullptr;
    }
  };
  RectTransform* tray = PowerupController.get();
  if (CurrentActivePowerUps >= 2) {
    at(tray, PosLeft_2.get());
    if (PowerupTry) PowerupTry->sizeDelta = {350, 50};
    // Only slotted icons are placed; one that has just left keeps its last position while it
    // shrinks.
    at(icon(PowerUp1), PosCenter.get());
    at(icon(PowerUp2), PosRight_2.get());
  } else if (CurrentActivePowerUps == 1) {
    at(tray, PosLeft_1.get());
    if (PowerupTry) PowerupTry->sizeDelta = {250, 50};
    at(icon(PowerUp1), PosRight_1.get());
  } else {
    at(tray, PosCenter.get());
    if (PowerupTry) PowerupTry->sizeDelta = {200, 50};
  }
}

void PowerUp_Controller::Update() {
  PlaceTray();
  // At 6 units per second an icon grows from 0 to 1 in a sixth of a second, and MoveTowards stops
  // exactly at the target.
  float step = SpeedScale * Time::deltaTime();
  const std::pair<Powerups, RectTransform*> icons[] = {
      {Powerups::Laser, PowerupLaser.get()}, {Powerups::Jump, PowerupJump.get()}, {Powerups::Stop, PowerupStop.get()}};
  for (auto [kind, rt] : icons) {
    if (!rt) continue;
    float target = InSlot(kind) ? 1.0f : 0.0f;
    float s = Mathf::MoveTowards(rt->transform()->localScale.x, target, step);
    rt->transform()->localScale = Vector3(s, s, 1.0f);
  }
}

}  // namespace game
