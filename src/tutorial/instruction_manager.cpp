/*
 * Runs the first-time lessons for aiming, shooting and power-ups by moving canvases above or below
 * a dimming overlay. CheckForInstructions picks the aim tip for the input type and level, ShowTip
 * raises the control being taught and lowers the others, and the OnClick methods record the tip as
 * seen and go on to the next tip or back to normal play. EnableNormalGamePlay is where every route
 * ends and the layers are restored. PlayerPrefs keys decide which lessons are still due, while
 * hudLowered_ and the saved orders belong to the tip on screen.
 */
#include "tutorial/instruction_manager.h"

#include <algorithm>
#include <utility>

#include "flow/button_blink.h"
#include "flow/shine_script.h"
#include "flow/ui_manager.h"
#include "gameplay/input_control.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "playerdata/player_keys.h"
#include "playerdata/save_game_manager.h"
#include "powerups/powerup_selection.h"
#include "platform/ui/button.h"
#include "store/purchase_powerups.h"

namespace game {
using namespace qf;

namespace {
void Show(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
int Level() { return PlayerPrefs::GetInt(kSelectedLevel, kSelectedLevelDefault); }
// Saved at once, so a tip already dismissed does not return if the game closes soon after.
void MarkSeen(const char* key) {
  PlayerPrefs::SetInt(key, 1);
  PlayerPrefs::Save();
}
}  // namespace

void Instruction_Manager::Awake() {
  Show(C_Overlay.get(), false);
  if (C_SwipeHorizontal) C_SwipeHorizontal->gameObject()->SetActive(false);
  if (C_SwipeVertical) C_SwipeVertical->gameObject()->SetActive(false);
  Show(Tip_Buttons_H.get(), false);
  Show(Tip_Buttons_V.get(), false);
  Show(Tip_Shoot.get(), false);
  Show(PopupPowerUps.get(), false);
  Show(Tip1.get(), false);
  Show(Tip3.get(), false);
  // References set beforehand win; the lookup on this object only fills empty ones.
  if (!UM) UM = GetComponent<UI_Manager>();
  if (!IC) IC = GetComponent<Input_Control>();
}

void Instruction_Manager::Start() {
  // BB stays enabled only while the power-up lesson can still come: game type 0 and its key not
  // yet 1.
  if (BB && (PlayerPrefs::GetInt(kGameType, 0) != 0 || PlayerPrefs::GetInt(kPowerUpInstructions, 0) == 1)) BB->SetEnabled(false);
}

// Order and touch go together: during a tip, a canvas sent to order 1 lies under the overlay and
// is also made deaf to touches.
void Instruction_Manager::SetLayer(Canvas* c, int order, bool raycast) {
  if (!c) return;
  c->overrideSorting = true;
  c->sortOrder = order;
  if (auto* gr = c->GetComponent<GraphicRaycaster>()) gr->SetEnabled(raycast);
}

void Instruction_Manager::ColourUpDown(const Color& c) {
  for (auto& img : UpDownButtons)
    if (img) img->color = c;
}

// While a tip shows the pause button and the HUD go under the dimming overlay and take no
// touches; afterwards they return to their own layers.
void Instruction_Manager::SetPauseRaycast(bool on) {
  Canvas* pause = PauseGR ? PauseGR->GetComponent<Canvas>() : nullptr;
  Canvas* hud = HudGR ? HudGR->GetComponent<Canvas>() : nullptr;
  for (GameObject* o : {PauseGR.get(), HudGR.get()})
    if (o)
      if (auto* gr = o->GetComponent<GraphicRaycaster>()) gr->SetEnabled(on);
  // One tip can follow another without normal play between them, so this may be called with false
  // twice. The flag keeps the second call from saving the lowered order 1 as the original: an
  // order of 5 saved by the aim tip is still 5 after the shoot tip.
  if (!on && !hudLowered_) {
    hudLowered_ = true;
    if (pause) pauseOrder_ = std::exchange(pause->sortOrder, 1);
    if (hud) hudOrder_ = std::exchange(hud->sortOrder, 1);
  } else if (on && hudLowered_) {
    hudLowered_ = false;
    if (pause) pause->sortOrder = pauseOrder_;
    if (hud) hud->sortOrder = hudOrder_;
  }
}

void Instruction_Manager::CheckForInstructions() {
  // A level that is over (its result screen up) shows no tip; one that falls due then waits
  // for the next rest in play.
  if (UM && !UM->levelInPlay()) return;
  bool swipe = PlayerPrefs::GetInt(kInputType, 0) == 1;
  bool high = Level() > 2;
  // Each input type and direction has its own key, so a player who switches from buttons to
  // swiping gets the swipe tip as well. Level 2 looks at the horizontal key, level 3 at the
  // vertical one.
  const char* key = swipe ? (high ? kInstructionsSwipeV : kInstructionsSwipeH) : (high ? kInstructionsButtonsV : kInstructionsButtonsH);
  if (PlayerPrefs::GetInt(key, 0) != 0) {
    InstructionsComplete();
    return;
  }
  // With the shoot tip already seen, no other tip follows this one, so its label closes the
  // lesson.
  if (!high && PlayerPrefs::GetInt(kInstructionsShoot, 0) == 1) {
    if (Text* t = (swipe ? T_Swipe : T_Button).get()) t->text = "Got it";
  }
  ShowTip(swipe ? (high ? Tip::SwipeV : Tip::SwipeH) : (high ? Tip::ButtonsV : Tip::ButtonsH));
}

void Instruction_Manager::ShowTip(Tip tip) {
  if (PlayerPrefs::GetInt(kGameMode, 0) == 1 && UM) UM->StartTime = false;
  Show(C_Overlay.get(), true);
  if (auto* overlay = C_Overlay ? C_Overlay->GetComponent<Canvas>() : nullptr) {
    overlay->overrideSorting = true;
    // Order 2 is the dividing line: what the tip teaches goes to 3 or 4, the other controls to 1.
    overlay->sortOrder = 2;
  }
  bool swipeMode = PlayerPrefs::GetInt(kInputType, 0) == 1;
  switch (tip) {
    case Tip::ButtonsH:
      Show(Tip_Buttons_H.get(), true);
      SetLayer(C_ButtonsHorizontal.get(), 3, true);
      SetLayer(C_Powerups.get(), 1, false);
      SetLayer(C_Shoot.get(), 1, false);
      break;
    case Tip::ButtonsV:
      // The up and down buttons keep this colour only for the tip; LeaveAimTip and
      // EnableNormalGamePlay set ColTrans again.
      ColourUpDown(ColOpeq);
      Show(Tip_Buttons_V.get(), true);
      SetLayer(C_ButtonsVertical.get(), 3, true);
      SetLayer(C_Powerups.get(), 1, false);
      SetLayer(C_Shoot.get(), 1, false);
      SetLayer(C_ButtonsHorizontal.get(), 1, false);
      break;
    case Tip::SwipeH:
    case Tip::SwipeV: {
      Canvas* c = (tip == Tip::SwipeH ? C_SwipeHorizontal : C_SwipeVertical).get();
      if (c) c->gameObject()->SetActive(true);
      SetLayer(C_Swipe.get(), 4, true);
      SetLayer(c, 3, true);
      SetLayer(C_Powerups.get(), 1, false);
      SetLayer(C_Shoot.get(), 1, false);
      break;
    }
    case Tip::Shoot:
      Show(Tip_Shoot.get(), true);
      SetLayer(C_Shoot.get(), 3, true);
      SetLayer(C_Powerups.get(), 1, false);
      // With buttons both aiming canvases drop below the overlay. With swiping only the raycaster
      // is switched off, and the canvas keeps its order until EnableNormalGamePlay sets it to 1.
      if (!swipeMode) {
        SetLayer(C_ButtonsHorizontal.get(), 1, false);
        SetLayer(C_ButtonsVertical.get(), 1, false);
      } else if (C_Swipe) {
        if (auto* gr = C_Swipe->GetComponent<GraphicRaycaster>()) gr->SetEnabled(false);
      }
      break;
  }
  isInstructionShowing = true;
  SetPauseRaycast(false);
}

// Ends an aim tip and chooses what follows. On level 1 with nothing seen, the horizontal tip leads
// to the shoot tip, and that one to normal play; with the shoot key already 1 it goes straight to
// normal play. A horizontal tip left above level 2 leads to the vertical one first. ShowTip brings
// back the overlay hidden here.
void Instruction_Manager::LeaveAimTip(GameObject* tipObject, const char* key, bool horizontal, bool swipe) {
  Show(tipObject, false);
  Show(C_Overlay.get(), false);
  MarkSeen(key);
  if (!horizontal && !swipe) ColourUpDown(ColTrans);
  if (horizontal && Level() > 2) {
    ShowTip(swipe ? Tip::SwipeV : Tip::ButtonsV);
  } else if (PlayerPrefs::GetInt(kInstructionsShoot, 0) == 1) {
    InstructionsComplete();
  } else {
    ShowTip(Tip::Shoot);
  }
}

void Instruction_Manager::OnClick_HorizontalButtons() { LeaveAimTip(Tip_Buttons_H.get(), kInstructionsButtonsH, true, false); }
void Instruction_Manager::OnClick_VerticalButtons() { LeaveAimTip(Tip_Buttons_V.get(), kInstructionsButtonsV, false, false); }
void Instruction_Manager::OnClick_HorizontalSwipe() {
  LeaveAimTip(C_SwipeHorizontal ? C_SwipeHorizontal->gameObject() : nullptr, kInstructionsSwipeH, true, true);
}
void Instruction_Manager::OnClick_VerticalSwipe() {
  LeaveAimTip(C_SwipeVertical ? C_SwipeVertical->gameObject() : nullptr, kInstructionsSwipeV, false, true);
}

void Instruction_Manager::OnClick_Shoot() {
  Show(Tip_Shoot.get(), false);
  Show(C_Overlay.get(), false);
  MarkSeen(kInstructionsShoot);
  SaveGame_Manager::RequestFromScene();
  InstructionsComplete();
}

// With the power-up popup open (its lesson may be running) normal play comes back when it closes.
void Instruction_Manager::InstructionsComplete() {
  // Until the popup closes, isInstructionShowing stays true and the pause button and HUD stay
  // lowered.
  if (PopupPowerUps && PopupPowerUps->activeInHierarchy()) return;
  EnableNormalGamePlay();
}

// Also reached when no tip was shown, because the keys were already set, so it sets every state
// outright instead of undoing changes and can be run repeatedly.
void Instruction_Manager::EnableNormalGamePlay() {
  if (SS) {
    SS->SetEnabled(false);  // its OnDisable puts the highlight back at the left
  }
  Show(AdButton.get(), true);
  Show(PowerupButton.get(), true);
  for (PurchasePowerups* pp : {PP_1.get(), PP_2.get(), PP_3.get()})
    if (pp) pp->SetBackToDefault();
  for (CanvasGroup* cg : {CG1.get(), CG2.get(), CG3.get()})
    if (cg) cg->interactable = true;
  // CG3 is left out because the power-up lesson fades only the first two groups.
  for (CanvasGroup* cg : {CG1.get(), CG2.get()})
    if (cg) cg->alpha = 1.0f;
  Show(Tip1.get(), false);
  Show(Tip3.get(), false);
  SetLayer(C_ButtonsVertical.get(), 2, true);
  SetLayer(C_Shoot.get(), 2, true);
  SetLayer(C_ButtonsHorizontal.get(), 2, true);
  SetLayer(C_Powerups.get(), 2, true);
  // The swipe canvas goes one below the buttons, so where they overlap the buttons come first.
  SetLayer(C_Swipe.get(), 1, true);
  bool match = PlayerPrefs::GetInt(kGameType, 0) != 0;
  Show(PanelUp_MP.get(), match);
  Show(PanelUp_SP.get(), !match);
  isInstructionShowing = false;
  SetPauseRaycast(true);
  // A timer that has never started is not touched here.
  if (UM && UM->TimerStartedOnce && IC) IC->CheckForTimer();
  ColourUpDown(ColTrans);
}

// The lesson needs level 4 or higher, game type 0 and its key unset; in any other case the popup
// opens over normal play.
void Instruction_Manager::CheckForPowerUpInstructions() {
  if (Level() < 4 || PlayerPrefs::GetInt(kPowerUpInstructions, 0) != 0 || PlayerPrefs::GetInt(kGameType, 0) != 0) {
    EnableNormalGamePlay();
    return;
  }
  Show(Tip1.get(), false);
  Show(PanelUp_SP.get(), false);
  Show(PanelUp_MP.get(), false);
  // The lesson needs a laser to use, so a player with none gets one; a stock of 3 stays 3.
  if (PlayerPrefs::GetInt(kTotalLasers, 0) == 0) {
    PlayerPrefs::SetInt(kTotalLasers, 1);  // the lesson's laser
    PlayerPrefs::Save();
  }
  SetLayer(C_Powerups.get(), 4, true);
  // Only ever raises the popup: order 1 becomes 3, order 5 stays 5.
  if (C_PopupPowerUps) C_PopupPowerUps->sortOrder = std::max(C_PopupPowerUps->sortOrder, 3);
  Show(C_Overlay.get(), true);
  SetLayer(C_ButtonsVertical.get(), 1, false);
  SetLayer(C_Shoot.get(), 1, false);
  SetLayer(C_ButtonsHorizontal.get(), 1, false);
  SetLayer(C_Swipe.get(), 1, false);
  for (PurchasePowerups* pp : {PP_1.get(), PP_2.get(), PP_3.get()})
    if (pp) pp->MakeItDisable();
  // CG3 holds the laser buttons and stays bright and usable, which leaves the laser as the one
  // choice.
  for (CanvasGroup* cg : {CG1.get(), CG2.get()})
    if (cg) {
      cg->interactable = false;
      cg->alpha = 0.6f;
    }
}

void Instruction_Manager::OnPowerUpInstructionShown() {
  Show(C_Overlay.get(), false);
  if (BB) BB->SetEnabled(false);
  // The laser's button held still for the lesson takes presses again.
  if (CG3)
    for (Powerup_Laser_Selection* pls : CG3->gameObject()->GetComponentsInChildren<Powerup_Laser_Selection>(true))
      if (auto* hold = pls->GetComponent<CanvasGroup>()) hold->blocksRaycasts = true;
  if (PlayerPrefs::GetInt(kPowerUpInstructions, 0) == 0) {
    SaveGame_Manager::RequestFromScene();
    // In other game types the key stays 0, so the lesson is still due the next time game type 0 is
    // played.
    if (PlayerPrefs::GetInt(kGameType, 0) == 0) {
      PlayerPrefs::SetInt(kPowerUpInstructions, 1);
      PlayerPrefs::Save();
    }
  }
  // Called directly, not through InstructionsComplete, which would do nothing while the popup is
  // still open.
  EnableNormalGamePlay();
}

}  // namespace game
