#include "flow/time_trial_purchase.h"

#include "localization/dynamic_translation.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

namespace {
constexpr int kPriceText = 218, kOwnedText = 219;

std::string TextOr(int index, const char* english) {
  std::string t = DynamicTranslation::TranslateTextOnIndex(index);
  return t.empty() ? english : t;
}
}  // namespace

std::string TimeTrial_Purchase::PriceText() {
  std::string s = TextOr(kPriceText, "Time Trial costs 750 coins.");
  if (size_t at = s.find("750"); at != std::string::npos) s.replace(at, 3, std::to_string(Main_Menu_UI::kTimeTrialPrice));
  return s;
}

std::string TimeTrial_Purchase::OwnedText(int credits) {
  return TextOr(kOwnedText, "Your coins") + " : " + std::to_string(credits);
}

void TimeTrial_Purchase::Start() { Refresh(); }

// The wallet changes under the menu (the daily reward pays into it), so the line follows it.
void TimeTrial_Purchase::Update() { Refresh(); }

void TimeTrial_Purchase::Refresh() {
  int bought = PlayerPrefs::GetInt(kTimeTrialPurchased, 0) == 1 ? 1 : 0;
  if (bought != shownBought_) {
    shownBought_ = bought;
    if (PriceTag) PriceTag->SetActive(!bought);
    if (TPrice) TPrice->text = std::to_string(Main_Menu_UI::kTimeTrialPrice);
    if (TOwned) TOwned->gameObject()->SetActive(!bought);
  }
  // Written only when it changes: the coins, or the language from the settings screen.
  if (TOwned && !bought)
    if (std::string line = OwnedText(PlayerPrefs::GetInt(kCredits, 0)); line != TOwned->text) TOwned->text = line;
}

void TimeTrial_Purchase::OnTimeTrialClicked() {
  if (PlayerPrefs::GetInt(kTimeTrialPurchased, 0) == 1) {
    if (MMU) MMU->SetTimeTrialMode(false);
    return;
  }
  bool affordable = PlayerPrefs::GetInt(kCredits, 0) >= Main_Menu_UI::kTimeTrialPrice;
  if (PurchasePopup) PurchasePopup->SetActive(affordable);
  if (affordable) {
    if (NotEnoughCoinsPopup) NotEnoughCoinsPopup->SetActive(false);
  } else {
    Refuse();
  }
}

void TimeTrial_Purchase::OnBuyClicked() {
  ClosePopups();
  // The wallet may have changed while the popup was open; the menu checks again.
  if (MMU && !MMU->OnClickYES()) Refuse();
  Refresh();
}

void TimeTrial_Purchase::Refuse() {
  if (NotEnoughCoinsText) NotEnoughCoinsText->text = PriceText() + "\n" + OwnedText(PlayerPrefs::GetInt(kCredits, 0));
  if (NotEnoughCoinsPopup) NotEnoughCoinsPopup->SetActive(true);
}

void TimeTrial_Purchase::ClosePopups() {
  if (PurchasePopup) PurchasePopup->SetActive(false);
  if (NotEnoughCoinsPopup) NotEnoughCoinsPopup->SetActive(false);
}

}  // namespace game
