// VideoAd_Tracking: reports a watched rewarded video by the kind of reward it paid.
#pragma once

#include <string>

#include "platform/core/core.h"
#include "services/analytics_manager.h"

namespace game {

class VideoAd_Tracking : public qf::Component {
 public:
  void SendTrackingData(const std::string& EventName) {
    AnalyticsManager::LogEvent_GA("Rewarded_Video", EventName, "Watched");
  }
};

}  // namespace game
