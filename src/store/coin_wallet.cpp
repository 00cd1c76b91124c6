/*
 * Reads and changes the coin balance held in the preferences store.
 */
#include "store/coin_wallet.h"

#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

int CoinWallet::Balance() { return PlayerPrefs::GetInt(kCredits, 0); }

// A price of 0 passes even with an empty wallet, so free items go through Purchase too.
bool CoinWallet::CanAfford(int price) { return price >= 0 && Balance() >= price; }

bool CoinWallet::Purchase(int price, const std::function<void()>& grant) {
  if (!CanAfford(price)) return false;
  PlayerPrefs::SetInt(kCredits, Balance() - price);
  if (grant) grant();
  PlayerPrefs::Save();
  return true;
}

}  // namespace game
