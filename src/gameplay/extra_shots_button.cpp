/*
 * A repeating refresh matches the button to the wallet, since coins can change elsewhere while the
 * popup is open. Buying checks the level and the payment before anything is granted.
 */
#include "gameplay/extra_shots_button.h"

#include <string>

#include "flow/ui_manager.h"
#include "platform/ui/canvas_group.h"
#include "services/analytics_manager.h"
#include "store/coin_wallet.h"

namespace game {
using namespace qf;

void ExtraShotsButton::Start() {
  RefreshButton();
  InvokeRepeating(&ExtraShotsButton::RefreshButton, 0.01f, 0.5f);
}

void ExtraShotsButton::RefreshButton() {
  if (!CG) return;
  bool affordable = CoinWallet::CanAfford(Cost);
  CG->interactable = affordable;
  CG->alpha = affordable ? 1.0f : 0.6f;
}

void ExtraShotsButton::OnBuyExtraShots() {
  // Shots for a level that is over would be paid for nothing.
  if (UM && UM->levelInPlay() && CoinWallet::Purchase(Cost, [] {})) {
    // Reached only after Purchase succeeds, so a refused payment adds no shots and leaves the
    // popup open.
    UM->Shots_Left += RewardShots;
    AnalyticsManager::LogEvent_GA("Multiplayer", "Get_More_Shots", "Shots_" + std::to_string(RewardShots));
    if (Popup) Popup->SetActive(false);
  }
  // Shows the new balance at once instead of at the next half-second tick.
  RefreshButton();
}

}  // namespace game
