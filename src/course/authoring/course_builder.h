// The course builder's job for one course: run Construct_Track with the level's catalogue and
// plan, wire the start block and the ends, lay the walkthrough path, and turn the result into
// course file data (pieces, values, path, fall height, coin slots, budget). Needs a current Engine.
#pragma once

#include <cstdint>
#include <string>

#include "course/authoring/course_curve.h"
#include "course/course_file.h"

namespace game {

struct BuildRequest {
  int number = 1;
  int pieces = 0;     // 0: the plan's count
  uint64_t seed = 0;  // 0: the plan's seed
  bool multiplayer = false;
};

bool BuildCourseData(const BuildRequest& request, CourseData* out, std::string* error);

}  // namespace game
