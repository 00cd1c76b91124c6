// The difficulty curve of the shipped courses: for each level number, which pieces may be drawn,
// which obstacle or device is new (it appears exactly once, alone), how many pieces the course has,
// which end pieces close it, how fast its obstacles move, and how many shots and seconds it gives.
#pragma once

#include <string>
#include <vector>

#include "course/course_file.h"

namespace game {

inline constexpr int kShippedLevels = 205;
inline constexpr int kMultiplayerFirst = 11, kMultiplayerLast = 16;

struct LevelPlan {
  int number = 1;
  bool multiplayer = false;
  int pieces = 3;                        // start and end included
  std::vector<std::string> pool;         // middle templates (repeats weight the draw)
  std::vector<std::string> ends;         // end templates
  std::string introduces;                // template that must appear once ("" for none)
  int minFeatures = 0, maxFeatures = 0;  // obstacle/device pieces allowed
  uint64_t seed = 1;
};

LevelPlan PlanForLevel(int number, bool multiplayer);
// The level at which players first meet a piece (plain lane pieces and end pieces included);
// 0 for a piece the schedule does not know.
int IntroLevel(const std::string& templateName);
// Whether a drawn chain (template names, start to end) fits the plan.
bool ChainFitsPlan(const LevelPlan& plan, const std::vector<std::string>& chain);
// Per-piece values for a piece of this course (obstacle speeds grow with the level).
nlohmann::json TunedValues(const std::string& templateName, int number);
// Shot and time budget for a chain.
Level_Details BudgetFor(const std::vector<std::string>& chain, int number);

}  // namespace game
