// BuildDailyRewardPopup: the menu's daily reward — the gift button with its countdown (left edge,
// object "DailyBonusButton") under `buttonParent` (the menu's main panel, so that the button goes
// with that panel and lies under the menu's popups), and the popup of five day cards, closed, on
// a canvas of its own. Without a parent the button sits on that canvas too. The canvas carries
// DailyRewardManager.
#pragma once

#include "platform/core/core.h"

namespace game {

constexpr int kDailyRewardSortOrder = 40;

qf::GameObject* BuildDailyRewardPopup(qf::Transform* buttonParent = nullptr);

}  // namespace game
