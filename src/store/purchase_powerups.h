// PurchasePowerups: the buy button of one kind in the in-level power-up popup. Its look follows
// the wallet every frame: full opacity when the coins cover the kind's price, dimmed (0.6) when
// they do not or when the button buys nothing (None, set by the first-time tips). A tap on a
// dimmed buy button still reaches the kind's BuyNew..., which refuses and shows the coins popup.
#pragma once

#include "platform/core/core.h"
#include "powerups/powerup_controller.h"

namespace qf {
class CanvasGroup;
}

namespace game {

class Powerup_Laser_Selection;
class Powerup_Jump_Selection;
class Powerup_Stop_Selection;

class PurchasePowerups : public qf::Component {
 public:
  PowerUp_Controller::Powerups PowerUp = PowerUp_Controller::Powerups::None;
  PowerUp_Controller::Powerups DefaultPowerup = PowerUp_Controller::Powerups::None;
  qf::Ref<qf::CanvasGroup> CG;
  qf::Ref<Powerup_Laser_Selection> PLS;
  qf::Ref<Powerup_Jump_Selection> PJS;
  qf::Ref<Powerup_Stop_Selection> PSS;

  void Update() override;
  void OnClickMe();
  void MakeItDisable() { PowerUp = PowerUp_Controller::Powerups::None; }
  void SetBackToDefault() { PowerUp = DefaultPowerup; }

  // Price of the kind the button buys; -1 with nothing to buy.
  int PriceOfKind() const;
};

}  // namespace game
