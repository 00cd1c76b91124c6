// TimeTrial_Purchase: what the time-trial mode button does. Once bought it just selects the mode;
// before that it offers the purchase only when the wallet holds the price, and otherwise shows
// the not-enough-coins popup, so buying can never take the wallet below zero.
#pragma once

#include "flow/main_menu_ui.h"

namespace game {

class TimeTrial_Purchase : public qf::Component {
 public:
  qf::Ref<Main_Menu_UI> MMU;
  qf::Ref<qf::GameObject> PurchasePopup;
  qf::Ref<qf::GameObject> NotEnoughCoinsPopup;

  void OnTimeTrialClicked();
  void OnBuyClicked();
  void ClosePopups();
};

}  // namespace game
