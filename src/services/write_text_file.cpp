/*
 * Walks the course numbers up to kDumpLastLevel, skips those with no file and prints the shot
 * limit of each course it can read. An unreadable course is reported and the loop goes on.
 */
#include "services/write_text_file.h"

#include <filesystem>
#include <iostream>

#include "course/course_file.h"

namespace game {

int DumpShotLimits(std::ostream& out, std::ostream& err, const std::string& courseDir) {
  int found = 0;
  int failed = 0;
  for (int level = 1; level <= kDumpLastLevel; ++level) {
    const std::string name = "Track_" + std::to_string(level);
    const std::string path =
        courseDir.empty() ? CoursePath(name) : (std::filesystem::path(courseDir) / (name + ".json")).string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;
    ++found;
    CourseData course;
    std::string error;
    if (!ReadCourseFile(path, &course, &error)) {
      err << error << "\n";
      ++failed;
      continue;
    }
    out << "Level " << level << " = " << course.details.Max_Hits << "\n";
  }
  if (found == 0) err << "no courses found" << (courseDir.empty() ? "" : " in " + courseDir) << "\n";
  // With 10 courses found and 1 unreadable, nine lines are written and the result is still 1.
  return (found > 0 && failed == 0) ? 0 : 1;
}

int DumpShotLimits(std::ostream& out) { return DumpShotLimits(out, std::cerr); }

}  // namespace game
