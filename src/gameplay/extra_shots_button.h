// ExtraShotsButton: buys shots with coins from the extra-shots popup. Interactable at full
// opacity while the wallet covers the price, dimmed (0.6) and not interactable otherwise,
// refreshed every half second; a purchase adds the shots, takes the coins and closes the popup.
#pragma once

#include "platform/core/core.h"

namespace qf {
class CanvasGroup;
}

namespace game {

class UI_Manager;

class ExtraShotsButton : public qf::Component {
 public:
  int Cost = 100;
  int RewardShots = 3;
  qf::Ref<UI_Manager> UM;
  qf::Ref<qf::CanvasGroup> CG;
  qf::Ref<qf::GameObject> CGButton;  // not used
  qf::Ref<qf::GameObject> Popup;

  void Start() override;
  void OnBuyExtraShots();
  void RefreshButton();
};

}  // namespace game
