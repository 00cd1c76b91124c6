// Extra_Tracking: per-level usage counters (power-ups taken into use, videos watched for extra
// shots), reported to analytics when the level is won or lost: the power-up report 0.1 s later,
// the video report 0.15 s later. Counts start at 0 when the level scene starts.
#pragma once

#include "platform/core/core.h"

namespace game {

class Extra_Tracking : public qf::Component {
 public:
  int Selected_Level = 1;
  int Video_Count = 0;
  int TtlLasersUsed = 0;
  int TtlStopsUsed = 0;
  int TtlJumpsUsed = 0;

  void Start() override;

  void Laser_Used() { ++TtlLasersUsed; }
  void Stop_Used() { ++TtlStopsUsed; }
  void Jump_Used() { ++TtlJumpsUsed; }
  void Video_Count_Increase() { ++Video_Count; }

  void OnCompleting();
  void OnFailing();

  // The two reports (run by the timers above).
  void SendPowerUpsReport();
  void SendVideoReport();

 private:
  void ScheduleReports();
};

}  // namespace game
