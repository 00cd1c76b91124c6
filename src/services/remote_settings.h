// The game's two remote settings and their defaults, set before the first scene loads.
#pragma once

namespace game {

inline constexpr const char* kReviewsPopup = "ReviewsPopup";
inline constexpr const char* kReviewPopupLevels = "ReviewPopupLevels";

// Hands the defaults to the remote settings service, then fetches and activates the published values.
void StartRemoteSettings();

}  // namespace game
