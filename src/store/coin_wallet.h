// The coin wallet ("Credits"): every spender checks the balance before it spends, and a purchase
// is stored together with what it buys, in one save of the preferences store, so a kill right
// after buying keeps both or neither and the balance never goes below 0.
#pragma once

#include <functional>

namespace game {

class CoinWallet {
 public:
  static int Balance();
  static bool CanAfford(int price);
  // Takes price coins and runs grant (which writes the stock or ownership keys), then saves
  // once. A short wallet or a negative price changes nothing and returns false.
  static bool Purchase(int price, const std::function<void()>& grant);
};

}  // namespace game
