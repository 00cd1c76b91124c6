// Text-table entries of the sign-in popup and the achievements list (assets/lang/*.json).
// "{n}", "{a}" and "{b}" are replaced by numbers when shown.
#pragma once

namespace game {

// Each number must match its entry in the language files. Changing one here still compiles but
// shows a different text, so new entries are best given unused numbers.
constexpr int kTextSignInAccount = 220;
constexpr int kTextSignInPassword = 221;
constexpr int kTextSignInCreate = 222;
constexpr int kTextSignInWrong = 223;
constexpr int kTextSignInTaken = 224;
constexpr int kTextSignInTooMany = 225;
constexpr int kTextSignInRules = 226;
constexpr int kTextSignInUnreachable = 227;
constexpr int kTextSignInWorking = 228;
constexpr int kTextSignInPrompt = 229;
constexpr int kTextSignInFailed = 230;
// From here to 248 the entries are handed out by AchievementManager::Catalogue as textId. A whole
// ladder shares one entry: 231 serves all nine arcade win achievements, and n tells them apart.
constexpr int kTextAchArcadeWin = 231;
constexpr int kTextAchArcadeInARow = 232;
constexpr int kTextAchArcadeFail = 233;
constexpr int kTextAchArcadeFailRow = 234;
constexpr int kTextAchDailyReward = 235;
constexpr int kTextAchBallSkinFirst = 236;
constexpr int kTextAchBallSkinAll = 237;
constexpr int kTextAchTrackSkinFirst = 238;
constexpr int kTextAchTrackSkinAll = 239;
constexpr int kTextAchPowerUpBuy = 240;
constexpr int kTextAchPowerUpUse = 241;
constexpr int kTextAchBallFall = 242;
constexpr int kTextAchMatchesPlayed = 243;
constexpr int kTextAchMatchesWon = 244;
constexpr int kTextAchMatchesInARow = 245;
constexpr int kTextAchFirstOpenGame = 246;
constexpr int kTextAchFirstOpenStore = 247;
constexpr int kTextAchRewardVideos = 248;
// Catalogue uses neither this entry nor the next.
constexpr int kTextAchSignInToSee = 249;
constexpr int kTextAchUnlockedCount = 250;

}  // namespace game
