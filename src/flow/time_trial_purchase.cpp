#include "flow/time_trial_purchase.h"

#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

void TimeTrial_Purchase::OnTimeTrialClicked() {
  if (PlayerPrefs::GetInt(kTimeTrialPurchased, 0) == 1) {
    if (MMU) MMU->SetTimeTrialMode(false);
    return;
  }
  bool affordable = PlayerPrefs::GetInt(kCredits, 0) >= Main_Menu_UI::kTimeTrialPrice;
  if (PurchasePopup) PurchasePopup->SetActive(affordable);
  if (NotEnoughCoinsPopup) NotEnoughCoinsPopup->SetActive(!affordable);
}

void TimeTrial_Purchase::OnBuyClicked() {
  ClosePopups();
  // The wallet may have changed while the popup was open; the menu checks again.
  if (MMU && !MMU->OnClickYES() && NotEnoughCoinsPopup) NotEnoughCoinsPopup->SetActive(true);
}

void TimeTrial_Purchase::ClosePopups() {
  if (PurchasePopup) PurchasePopup->SetActive(false);
  if (NotEnoughCoinsPopup) NotEnoughCoinsPopup->SetActive(false);
}

}  // namespace game
