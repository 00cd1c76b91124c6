/*
 * Turns game events into unlock and step requests to the installed GameServices system. Each
 * submission names one achievement or a ladder of them and ends in Unlock or Step, which ask
 * SignedIn for the backend and do nothing without one. No step count is kept here, since each step
 * is sent as an increment together with its total. Catalogue lists the same identifiers for
 * display from its own tables, so a rung added to a submission must be added there too.
 */
#include "playerdata/achievement_manager.h"

#include "platform/services/game_services.h"
#include "playerdata/cloud_text_ids.h"

namespace game {
using namespace qf;

namespace {
// Asked afresh on every call, so a sign-in or sign-out takes effect with the next submission. Null
// covers three cases: no current engine, no backend installed, or a backend that is not
// authenticated.
GameServices* SignedIn() {
  Engine* e = Engine::CurrentOrNull();
  GameServices* gs = e ? e->GetSystem<GameServices>() : nullptr;
  return gs && gs->IsAuthenticated() ? gs : nullptr;
}
}  // namespace

// The null callback means nobody here learns the outcome.
void AchievementManager::Unlock(const std::string& id) {
  if (GameServices* gs = SignedIn()) gs->UnlockAchievement(id, nullptr);
}

// Adds exactly one step per call, so callers must call once per event.
void AchievementManager::Step(const std::string& id, int totalSteps) {
  if (GameServices* gs = SignedIn()) gs->IncrementAchievement(id, 1, totalSteps, nullptr);
}

// Checks every rung without stopping early, so the order of the ladder does not matter. With the
// arcade row ladder a count of 12 requests 4 and 10 but not 15. Lower rungs are requested again
// each time, which makes up for one missed while signed out.
void AchievementManager::UnlockUpTo(int count, const std::vector<std::pair<int, const std::string*>>& ladder) {
  for (const auto& [threshold, id] : ladder)
    if (count >= threshold) Unlock(*id);
}

// Each rung is a separate achievement with its own progress, so one event must step them all: a
// single arcade win sends nine increments, one each toward 1, 10, 25 and so on up to 200. Rungs
// are not skipped once complete.
void AchievementManager::StepAll(const std::vector<std::pair<int, const std::string*>>& ladder) {
  for (const auto& [total, id] : ladder) Step(*id, total);
}

void AchievementManager::SubmitAchievement_ArcadeWin_Progress() {
  StepAll({{1, &ID_ArcadeWin_1st}, {10, &ID_ArcadeWin_10}, {25, &ID_ArcadeWin_25}, {50, &ID_ArcadeWin_50},
           {75, &ID_ArcadeWin_75}, {100, &ID_ArcadeWin_100}, {125, &ID_ArcadeWin_125}, {150, &ID_ArcadeWin_150},
           {200, &ID_ArcadeWin_200}});
}

// A row shorter than 4 requests nothing.
void AchievementManager::SubmitAchievement_ArcadeInARow(int RowCount) {
  UnlockUpTo(RowCount, {{4, &ID_ArcadeInARow_4}, {10, &ID_ArcadeInARow_10}, {15, &ID_ArcadeInARow_15},
                        {20, &ID_ArcadeInARow_20}, {25, &ID_ArcadeInARow_25}, {30, &ID_ArcadeInARow_30}});
}

// Counts of 1 and 2 request only the first achievement; 3 requests both.
void AchievementManager::SubmitAchievement_ArcadeFail_Row(int RowCount) {
  UnlockUpTo(RowCount, {{1, &ID_ArcadeFail_1st}, {3, &ID_ArcadeFailRow_3}});
}

// A one-rung ladder: any day count from 1 up unlocks it, while 0 does not.
void AchievementManager::SubmitAchievement_DailyReward(int rDays) { UnlockUpTo(rDays, {{1, &ID_DailyRewards}}); }

void AchievementManager::SubmitAchievement_BallSkinPurchase_First() { Unlock(ID_BallSkin_1st); }
void AchievementManager::SubmitAchievement_BallSkinPurchase_All() { Unlock(ID_BallSkin_All); }
void AchievementManager::SubmitAchievement_TrackSkinPurchase_First() { Unlock(ID_TrackSkin_1st); }
void AchievementManager::SubmitAchievement_TrackSkinPurchase_All() { Unlock(ID_TrackSkin_All); }

void AchievementManager::SubmitAchievement_PowerUpPurchase_Incremental() {
  StepAll({{1, &ID_PowerUpBuy_1st}, {5, &ID_PowerUpBuy_5}, {10, &ID_PowerUpBuy_10}});
}

void AchievementManager::SubmitAchievement_PowerUpUse_Incremental() {
  StepAll({{1, &ID_PowerUpUse_1st}, {5, &ID_PowerUpUse_5}, {10, &ID_PowerUpUse_10}});
}

void AchievementManager::SubmitAchievement_BallFall_Incremental() {
  StepAll({{1, &ID_BallFall_1st}, {50, &ID_BallFall_50}, {200, &ID_BallFall_200}});
}

void AchievementManager::SubmitAchievement_MultiplayerAttempts_Incremental() {
  StepAll({{1, &ID_MultiplayerAttempts_1st}, {5, &ID_MultiplayerAttempts_5}, {10, &ID_MultiplayerAttempts_10},
           {20, &ID_MultiplayerAttempts_20}});
}

void AchievementManager::SubmitAchievement_MultiplayerWin_Incremental() {
  StepAll({{1, &ID_MultiplayerWin_1st}, {5, &ID_MultiplayerWin_5}, {15, &ID_MultiplayerWin_15},
           {25, &ID_MultiplayerWin_25}, {50, &ID_MultiplayerWin_50}, {75, &ID_MultiplayerWin_75},
           {100, &ID_MultiplayerWin_100}, {150, &ID_MultiplayerWin_150}, {200, &ID_MultiplayerWin_200},
           {300, &ID_MultiplayerWin_300}, {500, &ID_MultiplayerWin_500}});
}

void AchievementManager::SubmitAchievement_MultiplayerWinInARows(int RowCount) {
  UnlockUpTo(RowCount, {{5, &ID_MultiplayerInRow_5}, {10, &ID_MultiplayerInRow_10}, {15, &ID_MultiplayerInRow_15},
                        {20, &ID_MultiplayerInRow_20}, {25, &ID_MultiplayerInRow_25}, {30, &ID_MultiplayerInRow_30}});
}

void AchievementManager::SubmitAchievement_FirstOpen_Game() { Unlock(ID_FirstOpen_Game); }
void AchievementManager::SubmitAchievement_FirstOpen_Store() { Unlock(ID_FirstOpen_Store); }

// The smallest rung is 3, so the first two videos only add progress.
void AchievementManager::SubmitAchievement_RewardVideos_Incremental() {
  StepAll({{3, &ID_RewardVodep_3}, {25, &ID_RewardVodep_25}});
}

// Builds the list from the current ID_ fields and never asks the backend, so it is the same signed
// in or out. The order of the calls below is the order of the list.
std::vector<AchievementManager::Entry> AchievementManager::Catalogue() const {
  std::vector<Entry> list;
  // For achievements advanced through Step. A total of 1 is listed as unlocked in one go: n = 1
  // gives totalSteps 0, while n = 10 gives totalSteps 10.
  auto steps = [&](const std::string& id, int text, int n) { list.push_back({id, text, n, n > 1 ? n : 0}); };
  // For achievements sent through Unlock. Here n only feeds the text: a row of 4 has n = 4 but
  // totalSteps 0, because the backend holds no partial progress for it.
  auto once = [&](const std::string& id, int text, int n = 0) { list.push_back({id, text, n, 0}); };
  steps(ID_ArcadeWin_1st, kTextAchArcadeWin, 1);
  // Only the first pair spells out its type; the braced ones after it take the same type. Pointers
  // to the fields avoid copying the strings into the table.
  for (auto [id, n] : {std::pair{&ID_ArcadeWin_10, 10}, {&ID_ArcadeWin_25, 25}, {&ID_ArcadeWin_50, 50},
                       {&ID_ArcadeWin_75, 75}, {&ID_ArcadeWin_100, 100}, {&ID_ArcadeWin_125, 125},
                       {&ID_ArcadeWin_150, 150}, {&ID_ArcadeWin_200, 200}})
    steps(*id, kTextAchArcadeWin, n);
  // These numbers repeat the thresholds in SubmitAchievement_ArcadeInARow, and nothing but care
  // keeps the two in agreement.
  for (auto [id, n] : {std::pair{&ID_ArcadeInARow_4, 4}, {&ID_ArcadeInARow_10, 10}, {&ID_ArcadeInARow_15, 15},
                       {&ID_ArcadeInARow_20, 20}, {&ID_ArcadeInARow_25, 25}, {&ID_ArcadeInARow_30, 30}})
    once(*id, kTextAchArcadeInARow, n);
  once(ID_ArcadeFail_1st, kTextAchArcadeFail);
  once(ID_ArcadeFailRow_3, kTextAchArcadeFailRow, 3);
  once(ID_DailyRewards, kTextAchDailyReward);
  once(ID_BallSkin_1st, kTextAchBallSkinFirst);
  once(ID_BallSkin_All, kTextAchBallSkinAll);
  once(ID_TrackSkin_1st, kTextAchTrackSkinFirst);
  once(ID_TrackSkin_All, kTextAchTrackSkinAll);
  for (auto [id, n] : {std::pair{&ID_PowerUpBuy_1st, 1}, {&ID_PowerUpBuy_5, 5}, {&ID_PowerUpBuy_10, 10}})
    steps(*id, kTextAchPowerUpBuy, n);
  for (auto [id, n] : {std::pair{&ID_PowerUpUse_1st, 1}, {&ID_PowerUpUse_5, 5}, {&ID_PowerUpUse_10, 10}})
    steps(*id, kTextAchPowerUpUse, n);
  for (auto [id, n] : {std::pair{&ID_BallFall_1st, 1}, {&ID_BallFall_50, 50}, {&ID_BallFall_200, 200}})
    steps(*id, kTextAchBallFall, n);
  for (auto [id, n] : {std::pair{&ID_MultiplayerAttempts_1st, 1}, {&ID_MultiplayerAttempts_5, 5},
                       {&ID_MultiplayerAttempts_10, 10}, {&ID_MultiplayerAttempts_20, 20}})
    steps(*id, kTextAchMatchesPlayed, n);
  // Same totals as SubmitAchievement_MultiplayerWin_Incremental; a different total here would show
  // a goal other than the one sent with each step.
  for (auto [id, n] : {std::pair{&ID_MultiplayerWin_1st, 1}, {&ID_MultiplayerWin_5, 5}, {&ID_MultiplayerWin_15, 15},
                       {&ID_MultiplayerWin_25, 25}, {&ID_MultiplayerWin_50, 50}, {&ID_MultiplayerWin_75, 75},
                       {&ID_MultiplayerWin_100, 100}, {&ID_MultiplayerWin_150, 150}, {&ID_MultiplayerWin_200, 200},
                       {&ID_MultiplayerWin_300, 300}, {&ID_MultiplayerWin_500, 500}})
    steps(*id, kTextAchMatchesWon, n);
  for (auto [id, n] : {std::pair{&ID_MultiplayerInRow_5, 5}, {&ID_MultiplayerInRow_10, 10},
                       {&ID_MultiplayerInRow_15, 15}, {&ID_MultiplayerInRow_20, 20}, {&ID_MultiplayerInRow_25, 25},
                       {&ID_MultiplayerInRow_30, 30}})
    once(*id, kTextAchMatchesInARow, n);
  once(ID_FirstOpen_Game, kTextAchFirstOpenGame);
  once(ID_FirstOpen_Store, kTextAchFirstOpenStore);
  steps(ID_RewardVodep_3, kTextAchRewardVideos, 3);
  steps(ID_RewardVodep_25, kTextAchRewardVideos, 25);
  return list;
}

}  // namespace game
