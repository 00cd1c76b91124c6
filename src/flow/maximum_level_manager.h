// MaximumLevelManager: the total number of single-player levels. MaxLevels is the number of
// shipped courses (assets/courses/Track_1.json, Track_2.json, … without gaps); on creation it is
// copied into MaxTotalLevels, which the level buttons, the result flow and analytics read.
#pragma once

#include <string>

#include "platform/core/core.h"

namespace game {

class MaximumLevelManager : public qf::Component {
 public:
  int MaxLevels = 0;
  static inline int MaxTotalLevels = 205;

  void Awake() override;

  // Number of Track_<n>.json files from 1 upward in folder, stopping at the first gap.
  static int CountShippedCourses(const std::string& folder);
};

}  // namespace game
