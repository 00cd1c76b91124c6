// Instruction_Manager: first-time control tips inside a real level, one at a time, with every
// other control dimmed and blocked. Picks the tip for the control mode and level, records each
// tip as seen, and restores normal play once nothing is left to teach. While a tip shows,
// isInstructionShowing holds the time-trial clock. From level 4 the first opening of the
// power-up popup is a lesson: one aim laser is given when the stock is empty, coin purchases
// and the jump and stop are held back until the laser is chosen and the popup closed.
#pragma once

#include <vector>

#include "platform/core/core.h"

namespace qf {
class Canvas;
class CanvasGroup;
class Image;
class Text;
}  // namespace qf

namespace game {

class UI_Manager;
class Input_Control;
class PurchasePowerups;
class ShineScript;
class Button_Blink;

class Instruction_Manager : public qf::Component {
 public:
  qf::Ref<qf::GameObject> C_Overlay;
  qf::Ref<qf::Canvas> C_ButtonsHorizontal, C_ButtonsVertical, C_SwipeHorizontal, C_SwipeVertical, C_Swipe, C_Shoot, C_Powerups;
  qf::Ref<qf::GameObject> Tip_Buttons_H, Tip_Buttons_V, Tip_Shoot;
  qf::Ref<qf::Text> T_Button, T_Swipe;
  qf::Ref<qf::GameObject> PauseGR;  // the pause button's raycaster object
  qf::Ref<qf::GameObject> HudGR;    // the play HUD's layer (zoom): blocked and dimmed with the pause button
  bool isInstructionShowing = false;
  std::vector<qf::Ref<qf::Image>> UpDownButtons;
  qf::Color ColOpeq{1, 1, 1, 1};
  qf::Color ColTrans{1, 1, 1, 0.55f};
  qf::Ref<qf::GameObject> PanelUp_SP, PanelUp_MP;
  // The power-up lesson.
  qf::Ref<qf::GameObject> PopupPowerUps, Tip1, Tip3, PowerupButton, AdButton;
  qf::Ref<qf::Canvas> C_PopupPowerUps;
  qf::Ref<PurchasePowerups> PP_1, PP_2, PP_3;
  qf::Ref<qf::CanvasGroup> CG1, CG2, CG3;  // the jump's, the stop's and the laser's cards
  qf::Ref<ShineScript> SS;
  qf::Ref<Button_Blink> BB;
  qf::Ref<UI_Manager> UM;
  qf::Ref<Input_Control> IC;

  void Awake() override;
  void Start() override;

  void CheckForInstructions();
  void OnClick_HorizontalButtons();
  void OnClick_VerticalButtons();
  void OnClick_HorizontalSwipe();
  void OnClick_VerticalSwipe();
  void OnClick_Shoot();
  void EnableNormalGamePlay();
  void CheckForPowerUpInstructions();
  void OnPowerUpInstructionShown();

 private:
  enum class Tip { ButtonsH, ButtonsV, SwipeH, SwipeV, Shoot };
  void ShowTip(Tip tip);
  void LeaveAimTip(qf::GameObject* tipObject, const char* key, bool horizontal, bool swipe);
  void InstructionsComplete();
  void SetLayer(qf::Canvas* c, int order, bool raycast);
  void ColourUpDown(const qf::Color& c);
  void SetPauseRaycast(bool on);
  int pauseOrder_ = 0, hudOrder_ = 0;
  bool hudLowered_ = false;
};

}  // namespace game
