// The showcase courses (tests/course/fixtures): each is a valid course the course bot holes
// within its shot limit, and together with the shipped courses they use every piece kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "course/course_file.h"
#include "course/piece_catalog.h"
#include "platform/core/application.h"
#include "scenes/scenes.h"
#include "tools/bot/course_run.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The folder is found from the asset directory's parent, so the tests don't depend on the working
// directory. Directory iteration has no fixed order; sorting keeps runs and their failure output
// in the same order.
std::vector<fs::path> Showcases() {
  std::vector<fs::path> files;
  fs::path dir = fs::absolute(qf::Application::assetDir()).parent_path() / "tests/course/fixtures";
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(Showcases, TheBotHolesEachWithinItsShotLimit) {
  std::vector<fs::path> files = Showcases();
  // Without this an empty folder would pass, since the loop would check nothing.
  ASSERT_FALSE(files.empty());
  for (const fs::path& f : files) {
    CourseData data;
    std::string error;
    ASSERT_TRUE(ReadCourseFile(f.string(), &data, &error)) << error;
    CourseRunOptions o;
    // The level is the number after the last underscore: "Track_12" gives 12. A name with no
    // digits there makes stoi throw.
    o.level = std::stoi(data.name.substr(data.name.rfind('_') + 1));
    o.file = f.string();
    o.registerScenes = RegisterScenes;
    CourseRunResult r = RunCourseBot(o);
    ASSERT_TRUE(r.error.empty()) << f.filename() << ": " << r.error;
    EXPECT_TRUE(r.report.holed) << f.filename() << ": " << r.report.note;
    // One strike must be left over: with maxHits 6, 5 strikes pass and 6 fail.
    EXPECT_LE(r.report.strikes, r.maxHits - 1) << f.filename();
  }
}

TEST(Showcases, WithTheShippedCoursesEveryPieceKindIsPlayed) {
  std::set<std::string> used;
  std::vector<fs::path> files = Showcases();
  // No extension filter here, so whatever lies in this folder must read as a course.
  for (const auto& e : fs::directory_iterator(qf::Application::assetDir() + "/courses")) files.push_back(e.path());
  for (const fs::path& f : files) {
    CourseData data;
    std::string error;
    ASSERT_TRUE(ReadCourseFile(f.string(), &data, &error)) << error;
    for (const CoursePiece& p : data.pieces) used.insert(p.templateName);
  }
  // EXPECT lets one run name every unused kind.
  for (const PieceInfo& p : PieceCatalog()) EXPECT_TRUE(used.count(p.name)) << p.name << " is in no course";
}

}  // namespace
}  // namespace game
