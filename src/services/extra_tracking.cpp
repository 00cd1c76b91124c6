/*
 * Counts a level's power-up and video use in memory and turns the totals into analytics events
 * after the level ends. Winning and losing both go through ScheduleReports, and the delayed
 * senders read the counters when they fire, not when they are scheduled.
 */
#include "services/extra_tracking.h"

#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"
#include "services/analytics_manager.h"

namespace game {
using namespace qf;

void Extra_Tracking::Start() {
  Selected_Level = PlayerPrefs::GetInt(kSelectedLevel, 1);
  Video_Count = TtlLasersUsed = TtlStopsUsed = TtlJumpsUsed = 0;
}

void Extra_Tracking::ScheduleReports() {
  Invoke(&Extra_Tracking::SendPowerUpsReport, 0.1f);
  Invoke(&Extra_Tracking::SendVideoReport, 0.15f);
}

void Extra_Tracking::OnCompleting() { ScheduleReports(); }
void Extra_Tracking::OnFailing() { ScheduleReports(); }

void Extra_Tracking::SendPowerUpsReport() {
  const std::string level = "Level_" + SimplifyNumber::Simplify(Selected_Level);
  const std::pair<const char*, int> used[] = {
      {"AimLasers_", TtlLasersUsed}, {"StopBall_", TtlStopsUsed}, {"JumpBall_", TtlJumpsUsed}};
  // An unused power-up sends no event; three lasers send "AimLasers_03".
  for (auto& [prefix, count] : used)
    if (count > 0) AnalyticsManager::LogEvent_GA("PowerUps_Used", level, prefix + SimplifyNumber::Simplify(count));
}

// Unlike the power-up report, this one is sent for a zero count too, as "VideoAds_00".
void Extra_Tracking::SendVideoReport() {
  AnalyticsManager::LogEvent_GA("VideoAds_For_ExtraShots", "Level_" + SimplifyNumber::Simplify(Selected_Level),
                                "VideoAds_" + SimplifyNumber::Simplify(Video_Count));
}

}  // namespace game
