// UnlockMultiplayer: the welcome bonus for trying matches: 300 coins and the
// "MultiplayerAchievement" mark, paid the first time its object starts on this install.
#pragma once

#include "platform/core/core.h"

namespace game {

class UnlockMultiplayer : public qf::Component {
 public:
  static constexpr int kBonus = 300;
  void Start() override;
  bool paid() const { return paid_; }

 private:
  bool paid_ = false;
};

}  // namespace game
