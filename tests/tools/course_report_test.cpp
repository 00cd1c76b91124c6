// validate and report on a course that cannot be holed in time: both fail, naming the course, and
// the report still lists the course that passed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

// A dog-leg of four pieces with a shot limit of its own.
const char* kCourse = R"({"format": "quillfen-course", "version": 1, "name": "Track_%d",
 "Level_Details": {"Max_Hits": %d, "Max_Time": 60},
 "pieces": [
  {"template": "Track_Start", "name": "_Track_Start", "position": [0, 0, 0], "rotation": [0, 0, 0]},
  {"template": "Track_Bend_Right", "name": "Track_Bend_Right", "position": [0, 0, 4], "rotation": [0, 0, 0]},
  {"template": "Track_Bend_Left", "name": "Track_Bend_Left", "position": [2, 0, 6], "rotation": [0, 90, 0]},
  {"template": "Track_End_Hole", "name": "_Track_End_Hole", "position": [4, 0, 8], "rotation": [0, 0, 0]}
 ],
 "path": [[0, 2, 0], [0, 2, 4], [2, 2, 6], [4, 2, 8]],
 "fall_height": -3
})";

// The values must come in the order of the template's placeholders: the number fills the name,
// then maxHits fills Max_Hits. The number also names the file, which the test later looks for at
// the start of output lines. The unnamed stream closes at the end of its statement, so the file is
// complete before a tool opens it.
std::string WriteCourse(const std::string& dir, int number, int maxHits) {
  char text[2048];
  std::snprintf(text, sizeof text, kCourse, number, maxHits);
  std::string path = dir + "/Track_" + std::to_string(number) + ".json";
  std::ofstream(path) << text;
  return path;
}

// Runs the tool through the shell and waits for it. The arguments are pasted in unquoted so that
// one string can hold several, which means a path with a space would split. Output is added to out
// without clearing it first, and -1 means the shell did not exit normally.
int CourseTool(const std::string& args, std::string* out) {
  std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + QF_TOOL_QUILLFEN_COURSE + "' " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out->append(buf, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CourseReport, ACourseMadeImpossibleFailsByNameAndTheReportSaysSo) {
  qf::testing::TempDir dir("qf-report");
  // Max_Hits 1 leaves no shot at all; eight shots round the two bends.
  std::string impossible = WriteCourse(dir.Path(), 901, 1), fine = WriteCourse(dir.Path(), 902, 9);
  std::string out;
  EXPECT_EQ(CourseTool("validate -j 2 " + impossible + " " + fine, &out), 1);
  std::istringstream lines(out);
  // Each line is picked by the file name it starts with, so the order of the results does not
  // matter. A course without a line leaves its string empty, and the check on it fails.
  std::string line, bad, good;
  while (std::getline(lines, line)) {
    if (line.rfind("Track_901.json", 0) == 0) bad = line;
    if (line.rfind("Track_902.json", 0) == 0) good = line;
  }
  EXPECT_NE(bad.find("FAIL"), std::string::npos) << out;
  EXPECT_NE(good.find(" ok "), std::string::npos) << out;

  // A second string is needed because CourseTool appends: with out reused, text from validate
  // could satisfy the check on the report.
  std::string report = dir.File("report.md"), said;
  EXPECT_EQ(CourseTool("report --out " + report + " -j 2 " + impossible + " " + fine, &said), 1);
  EXPECT_NE(said.find("1 not holed in time"), std::string::npos) << said;
  std::ifstream in(report);
  std::stringstream md;
  md << in.rdbuf();
  // The 0 is Max_Hits 1 less one, and the 8 in the row for 902 is 9 less one.
  EXPECT_NE(md.str().find("| 901 | 4 | — | 0 | "), std::string::npos) << md.str();
  EXPECT_NE(md.str().find("**FAIL**"), std::string::npos) << md.str();
  EXPECT_NE(md.str().find("| 902 | 4 | — | 8 | "), std::string::npos) << md.str();
}

}  // namespace
