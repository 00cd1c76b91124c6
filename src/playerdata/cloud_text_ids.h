// Text-table entries of the sign-in popup and the achievements list (assets/lang/*.json).
// "{n}", "{a}" and "{b}" are replaced by numbers when shown.
#pragma once

namespace game {

constexpr int kTextSignInAccount = 212;
constexpr int kTextSignInPassword = 213;
constexpr int kTextSignInCreate = 214;
constexpr int kTextSignInWrong = 215;
constexpr int kTextSignInTaken = 216;
constexpr int kTextSignInTooMany = 217;
constexpr int kTextSignInRules = 218;
constexpr int kTextSignInUnreachable = 219;
constexpr int kTextSignInWorking = 220;
constexpr int kTextSignInPrompt = 221;
constexpr int kTextSignInFailed = 222;
constexpr int kTextAchArcadeWin = 223;
constexpr int kTextAchArcadeInARow = 224;
constexpr int kTextAchArcadeFail = 225;
constexpr int kTextAchArcadeFailRow = 226;
constexpr int kTextAchDailyReward = 227;
constexpr int kTextAchBallSkinFirst = 228;
constexpr int kTextAchBallSkinAll = 229;
constexpr int kTextAchTrackSkinFirst = 230;
constexpr int kTextAchTrackSkinAll = 231;
constexpr int kTextAchPowerUpBuy = 232;
constexpr int kTextAchPowerUpUse = 233;
constexpr int kTextAchBallFall = 234;
constexpr int kTextAchMatchesPlayed = 235;
constexpr int kTextAchMatchesWon = 236;
constexpr int kTextAchMatchesInARow = 237;
constexpr int kTextAchFirstOpenGame = 238;
constexpr int kTextAchFirstOpenStore = 239;
constexpr int kTextAchRewardVideos = 240;
constexpr int kTextAchSignInToSee = 241;
constexpr int kTextAchUnlockedCount = 242;

}  // namespace game
