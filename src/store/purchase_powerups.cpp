/*
 * Finds the price through the selection object of the current kind, sets the button's look from it
 * and passes a tap to that object's buy method.
 */
#include "store/purchase_powerups.h"

#include "platform/ui/canvas_group.h"
#include "powerups/powerup_selection.h"
#include "store/coin_wallet.h"

namespace game {
using namespace qf;
using Powerups = PowerUp_Controller::Powerups;

int PurchasePowerups::PriceOfKind() const {
  switch (PowerUp) {
    // A missing selection object also gives -1, so the button goes dim and stops reacting, as for
    // None.
    case Powerups::Laser: return PLS ? PLS->Price : -1;
    case Powerups::Jump: return PJS ? PJS->Price : -1;
    case Powerups::Stop: return PSS ? PSS->Price : -1;
    default: return -1;
  }
}

void PurchasePowerups::Update() {
  if (!CG) return;
  int price = PriceOfKind();
  CG->alpha = price >= 0 && CoinWallet::CanAfford(price) ? 1.0f : 0.6f;
  CG->interactable = price >= 0;
}

void PurchasePowerups::OnClickMe() {
  switch (PowerUp) {
    case Powerups::Laser: if (PLS) PLS->BuyNewLaser(); break;
    case Powerups::Jump: if (PJS) PJS->BuyNewJump(); break;
    case Powerups::Stop: if (PSS) PSS->BuyNewStop(); break;
    default: break;
  }
}

}  // namespace game
