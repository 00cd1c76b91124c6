// TimeTrial_Purchase: what the time-trial mode button does. Once bought it just selects the mode;
// before that it offers the purchase only when the wallet holds the price, and otherwise shows
// the not-enough-coins popup with the price and the player's coins, so buying can never take the
// wallet below zero. Until bought, the button carries a lock with the price and the line under the
// mode card shows the coins the player has; both go once the mode is bought.
#pragma once

#include <string>

#include "flow/main_menu_ui.h"

namespace qf {
class Text;
}

namespace game {

class TimeTrial_Purchase : public qf::Component {
 public:
  qf::Ref<Main_Menu_UI> MMU;
  qf::Ref<qf::GameObject> PurchasePopup;
  qf::Ref<qf::GameObject> NotEnoughCoinsPopup;
  qf::Ref<qf::Text> NotEnoughCoinsText;  // the refusal's message
  qf::Ref<qf::GameObject> PriceTag;      // lock and price on the mode button
  qf::Ref<qf::Text> TPrice;
  qf::Ref<qf::Text> TOwned;              // "Your coins : 300"

  void Start() override;
  void Update() override;

  void OnTimeTrialClicked();
  void OnBuyClicked();
  void ClosePopups();

  // "Time Trial costs 750 coins." with the price put in.
  static std::string PriceText();
  // "Your coins : 300".
  static std::string OwnedText(int credits);

 private:
  void Refresh();
  void Refuse();
  int shownBought_ = -1;
};

}  // namespace game
