// AchievementManager: the game's achievements and the calls that advance them. One per run (on
// the start-up object beside GPGS_Manager); callers reach it through the main camera's
// AchievementHolder. Each ID_ field is the achievement's identifier in the game-services backend
// (a scene setting; the defaults name the achievement). A submission unlocks an achievement, or
// adds a step to one that unlocks after N steps, in the active backend — while the player is
// signed in; signed out, submissions are dropped, as the phone's service drops them.
// The three counters live for the run only (not saved).
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"

namespace game {

class AchievementManager : public qf::Component {
 public:
  std::string ID_ArcadeWin_1st = "ArcadeWin_1st", ID_ArcadeWin_10 = "ArcadeWin_10", ID_ArcadeWin_25 = "ArcadeWin_25",
              ID_ArcadeWin_50 = "ArcadeWin_50", ID_ArcadeWin_75 = "ArcadeWin_75", ID_ArcadeWin_100 = "ArcadeWin_100",
              ID_ArcadeWin_125 = "ArcadeWin_125", ID_ArcadeWin_150 = "ArcadeWin_150", ID_ArcadeWin_200 = "ArcadeWin_200";
  std::string ID_ArcadeInARow_4 = "ArcadeInARow_4", ID_ArcadeInARow_10 = "ArcadeInARow_10",
              ID_ArcadeInARow_15 = "ArcadeInARow_15", ID_ArcadeInARow_20 = "ArcadeInARow_20",
              ID_ArcadeInARow_25 = "ArcadeInARow_25", ID_ArcadeInARow_30 = "ArcadeInARow_30";
  std::string ID_DailyRewards = "DailyRewards";
  std::string ID_BallSkin_1st = "BallSkin_1st", ID_BallSkin_All = "BallSkin_All", ID_TrackSkin_1st = "TrackSkin_1st",
              ID_TrackSkin_All = "TrackSkin_All";
  std::string ID_PowerUpBuy_1st = "PowerUpBuy_1st", ID_PowerUpBuy_5 = "PowerUpBuy_5", ID_PowerUpBuy_10 = "PowerUpBuy_10",
              ID_PowerUpUse_1st = "PowerUpUse_1st", ID_PowerUpUse_5 = "PowerUpUse_5", ID_PowerUpUse_10 = "PowerUpUse_10";
  std::string ID_ArcadeFail_1st = "ArcadeFail_1st", ID_ArcadeFailRow_3 = "ArcadeFailRow_3",
              ID_BallFall_1st = "BallFall_1st", ID_BallFall_50 = "BallFall_50", ID_BallFall_200 = "BallFall_200";
  std::string ID_MultiplayerAttempts_1st = "MultiplayerAttempts_1st", ID_MultiplayerAttempts_5 = "MultiplayerAttempts_5",
              ID_MultiplayerAttempts_10 = "MultiplayerAttempts_10", ID_MultiplayerAttempts_20 = "MultiplayerAttempts_20";
  std::string ID_MultiplayerWin_1st = "MultiplayerWin_1st", ID_MultiplayerWin_5 = "MultiplayerWin_5",
              ID_MultiplayerWin_15 = "MultiplayerWin_15", ID_MultiplayerWin_25 = "MultiplayerWin_25",
              ID_MultiplayerWin_50 = "MultiplayerWin_50", ID_MultiplayerWin_75 = "MultiplayerWin_75",
              ID_MultiplayerWin_100 = "MultiplayerWin_100", ID_MultiplayerWin_150 = "MultiplayerWin_150",
              ID_MultiplayerWin_200 = "MultiplayerWin_200", ID_MultiplayerWin_300 = "MultiplayerWin_300",
              ID_MultiplayerWin_500 = "MultiplayerWin_500";
  std::string ID_MultiplayerInRow_5 = "MultiplayerInRow_5", ID_MultiplayerInRow_10 = "MultiplayerInRow_10",
              ID_MultiplayerInRow_15 = "MultiplayerInRow_15", ID_MultiplayerInRow_20 = "MultiplayerInRow_20",
              ID_MultiplayerInRow_25 = "MultiplayerInRow_25", ID_MultiplayerInRow_30 = "MultiplayerInRow_30";
  std::string ID_FirstOpen_Game = "FirstOpen_Game", ID_FirstOpen_Store = "FirstOpen_Store",
              ID_RewardVodep_3 = "RewardVodep_3", ID_RewardVodep_25 = "RewardVodep_25";

  int CounterArcadeWin = 0;
  int CounterArcadeFail = 0;
  int CounterMultiplayerWin = 0;

  void SubmitAchievement_ArcadeWin_Progress();
  void SubmitAchievement_ArcadeInARow(int RowCount);
  void SubmitAchievement_ArcadeFail_Row(int RowCount);
  void SubmitAchievement_DailyReward(int rDays);
  void SubmitAchievement_BallSkinPurchase_First();
  void SubmitAchievement_BallSkinPurchase_All();
  void SubmitAchievement_TrackSkinPurchase_First();
  void SubmitAchievement_TrackSkinPurchase_All();
  void SubmitAchievement_PowerUpPurchase_Incremental();
  void SubmitAchievement_PowerUpUse_Incremental();
  void SubmitAchievement_BallFall_Incremental();
  void SubmitAchievement_MultiplayerAttempts_Incremental();
  void SubmitAchievement_MultiplayerWin_Incremental();
  void SubmitAchievement_MultiplayerWinInARows(int RowCount);
  void SubmitAchievement_FirstOpen_Game();
  void SubmitAchievement_FirstOpen_Store();
  void SubmitAchievement_RewardVideos_Incremental();

  // One achievement as the achievements screen lists it: its text (a table entry, "{n}" replaced
  // by n) and, for one that unlocks after several steps, how many.
  struct Entry {
    std::string id;
    int textId = 0;
    int n = 0;
    int totalSteps = 0;  // 0: unlocked in one go
  };
  std::vector<Entry> Catalogue() const;

 private:
  void Unlock(const std::string& id);
  void Step(const std::string& id, int totalSteps);
  // Unlocks each achievement of the ladder whose threshold the count has reached.
  void UnlockUpTo(int count, const std::vector<std::pair<int, const std::string*>>& ladder);
  // Adds one step to each achievement of a ladder of totals.
  void StepAll(const std::vector<std::pair<int, const std::string*>>& ladder);
};

}  // namespace game
