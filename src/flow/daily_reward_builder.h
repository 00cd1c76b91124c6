// BuildDailyRewardPopup: the menu's daily reward on its own canvas — the gift button with its
// countdown (left edge of the screen, object "DailyBonusButton") and the popup of five day cards,
// closed. The canvas carries DailyRewardManager.
#pragma once

#include "platform/core/core.h"

namespace game {

constexpr int kDailyRewardSortOrder = 40;

qf::GameObject* BuildDailyRewardPopup();

}  // namespace game
