// Keys of the player's saved data. Components read and write these keys themselves through
// qf::PlayerPrefs; the spellings are part of the save format and must not change.
// Defaults are 0 unless a k...Default constant says otherwise.
#pragma once

#include <cstdint>
#include <string>

namespace game {

// Game type and mode, progress.
constexpr const char* kGameType = "GameType";
constexpr const char* kGameMode = "GameMode";
constexpr const char* kSelectedLevel = "Selected_Level";
constexpr int32_t kSelectedLevelDefault = 1;
constexpr const char* kLevelsPlayed = "Levels_Played";
constexpr const char* kRequestedForMoreLevels = "RequestedForMoreLevels";

// Currency and power-up stock.
constexpr const char* kCredits = "Credits";
constexpr const char* kTotalLasers = "TotalLasers";
constexpr const char* kTotalStops = "TotalStops";
constexpr const char* kTotalJumps = "TotalJumps";

// Balls, tracks, flags and purchases.
constexpr const char* kSelectedBall = "Selected_Ball";
constexpr int32_t kSelectedBallDefault = 1;
constexpr const char* kSelectedTrack = "Selected_Track";
constexpr const char* kSelectedFlag = "SelectedFlag";
constexpr const char* kOpponentFlag = "OpponentFlag";
constexpr const char* kTimeTrialPurchased = "TimeTrialPurchased";
constexpr const char* kMultiplayerAchievement = "MultiplayerAchievement";

// Controls.
constexpr const char* kInputType = "InputType";  // 0 buttons, 1 swipe
constexpr int32_t kInputTypeButtons = 0;
constexpr int32_t kInputTypeSwipe = 1;
constexpr const char* kControlSide = "ControlSide";  // 0 left, 1 right
constexpr int32_t kControlSideLeft = 0;
constexpr int32_t kControlSideRight = 1;
constexpr const char* kInputSensitivity = "InputSensitivity";
constexpr int32_t kInputSensitivityDefault = 50;
constexpr const char* kZoomLevel = "ZoomLevel";
constexpr int32_t kZoomLevelDefault = 1;

// Graphics.
constexpr const char* kAntialiasing = "Antialiasing";  // multisamples: 0 off, 2, 4; absent: the device's default

// Audio (float).
constexpr const char* kMusicVolume = "MusicVolume";
constexpr float kMusicVolumeDefault = 0.5f;
constexpr const char* kAudioVolume = "AudioVolume";
constexpr float kAudioVolumeDefault = 0.5f;

// Language. LanguageIndex has no fixed default: when absent the language is detected.
constexpr const char* kLanguageIndex = "LanguageIndex";
constexpr const char* kLanguageDetection = "LanguageDetection";

// Tutorial flags (1 once shown).
constexpr const char* kInstructionsSwipeV = "Instructions_SwipeV";
constexpr const char* kInstructionsSwipeH = "Instructions_SwipeH";
constexpr const char* kInstructionsButtonsV = "Instructions_ButtonsV";
constexpr const char* kInstructionsButtonsH = "Instructions_ButtonsH";
constexpr const char* kInstructionsShoot = "Instructions_Shoot";
// Levels in which the strike hint has been shown up to their first strike (it stops at 3).
constexpr const char* kStrikeHintLevels = "StrikeHint_Levels";
constexpr const char* kFirstControls = "FirstControls";
constexpr const char* kPowerUpInstructions = "PowerUpInstructions";

// Daily reward: date of the next reward.
constexpr const char* kRewardDay = "RewardDay";
constexpr int32_t kRewardDayDefault = 1;
constexpr const char* kRewardMonth = "RewardMonth";
constexpr int32_t kRewardMonthDefault = 1;
constexpr const char* kRewardYear = "RewardYear";
constexpr int32_t kRewardYearDefault = 2018;
constexpr const char* kCollectedRewards = "CollectedRewards";

// Rating prompt. Rating_Response is a string.
constexpr const char* kRatingResponse = "Rating_Response";
constexpr const char* kRatingResponseDefault = "none";
constexpr const char* kSkipReview = "skipReview";

// Notifications, profile, online.
constexpr const char* kNotificationIndex = "NotificationIndex";
constexpr const char* kLasMsgIndex = "LasMsgIndex";
constexpr const char* kPlayerProfilePicIndex = "PlayerProfilePicIndex";
constexpr const char* kBestPingRegion = "BestPingRegion";
constexpr const char* kIsLoggedIn = "IsLoggedIn";
constexpr const char* kAutoLoadedData = "AutoLoadedData";

// Numbered keys (plain decimal, no leading zeros).
inline std::string BestShotsKey(int level) { return "Best_Shots_" + std::to_string(level); }
inline std::string BestTimeKey(int level) { return "Best_Time_" + std::to_string(level); }  // float
inline std::string IsBestFixedShotsKey(int level) { return "IsBest_FixedShots_" + std::to_string(level); }
inline std::string IsBestTimeTrialKey(int level) { return "IsBest_TimeTrial_" + std::to_string(level); }
inline std::string BallStatusKey(int ball) { return "Ball_" + std::to_string(ball) + "_Status"; }  // ball from 1
inline std::string IsPurchaseTrackKey(int track) { return "IsPurchaseTrack_" + std::to_string(track); }  // from 0
inline std::string RaeteUsShownKey(int n) { return "RaeteUs_Shown_" + std::to_string(n); }

// Saved positions of named objects (float).
inline std::string PositionXKey(const std::string& name) { return "X_" + name; }
inline std::string PositionYKey(const std::string& name) { return "Y_" + name; }
inline std::string PositionZKey(const std::string& name) { return "Z_" + name; }

}  // namespace game
