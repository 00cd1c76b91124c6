// Course files: damaged input gives one clear error naming the file and the field; what is
// written reads back; every shipped course parses and builds.
#include <gtest/gtest.h>

#include <filesystem>

#include "course/authoring/course_curve.h"
#include "course/course_assembly.h"
#include "course/course_file.h"
#include "course/my_ends.h"
#include "course/piece_catalog.h"
#include "course/track_data.h"

using namespace game;

namespace {

// The valid course that the damage cases start from. They edit it by exact text, so a change of
// spacing, order or numbers here must be carried into their search strings. It has three pieces,
// the fewest the parser accepts.
const char* kGood = R"({"format": "quillfen-course", "version": 1, "name": "Track_77",
  "Level_Details": {"Max_Hits": 4, "Max_Time": 40},
  "pieces": [
    {"template": "Track_Start", "position": [0, 0, 0], "rotation": [0, 0, 0]},
    {"template": "Track_Rotor", "position": [0, 0, 4], "values": {"Speed": 80}},
    {"template": "Track_End_Hole", "position": [0, 0, 8]}],
  "path": [[0, 2, 0], [0, 2, 4], [0, 2, 8]],
  "fall_height": -3})";

// Changes the first match only. If the text is absent, the test fails here and names it, so a case
// that no longer fits kGood can't go unnoticed.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// Each case damages one thing and lists the text its error must contain. Some numbers are picked
// for how they would convert: 4294967297 is 2^32 + 1 and would wrap to the valid version 1 in 32
// bits, -1e39 is beyond the range of a float, and 18446744073709551615 is the largest unsigned
// 64-bit value. The multiplayer name fails because kGood has no coins, which only such courses
// need.
TEST(CourseFile, DamagedFilesNameTheFileAndTheField) {
  struct Case {
    std::string text, field;
  } cases[] = {
      {"{\"format\": \"quillfen-course\", ", "not valid JSON"},
      {Replace(kGood, "\"version\": 1", "\"version\": 7"), "'version'"},
      {Replace(kGood, "\"Max_Hits\": 4", "\"Max_Hits\": 0"), "'Level_Details.Max_Hits'"},
      {Replace(kGood, "\"Max_Time\": 40", "\"Max_Time\": \"40\""), "'Level_Details.Max_Time'"},
      {Replace(kGood, "Track_Rotor", "Track_Teleporter"), "'pieces[1].template'"},
      {Replace(kGood, "\"position\": [0, 0, 4]", "\"position\": [0, 4]"), "'pieces[1].position'"},
      {Replace(kGood, "{\"Speed\": 80}", "{\"Sped\": 80}"), "'pieces[1].values.Sped'"},
      {Replace(kGood, "Track_End_Hole", "Track_Straight"), "'pieces[2].template'"},
      {Replace(kGood, "\"fall_height\": -3", "\"fall_height\": 1"), "'fall_height'"},
      {Replace(kGood, "\"path\": [[0, 2, 0], [0, 2, 4], [0, 2, 8]],", ""), "'path'"},
      {Replace(kGood, "Track_77", "Track_Multiplayer_12"), "'coins'"},
      // Every number has a range: nothing that overflows a cast, turns infinite or stalls physics.
      {Replace(kGood, "\"version\": 1", "\"version\": 4294967297"), "'version'"},
      {Replace(kGood, "\"version\": 1", "\"version\": 1.0"), "'version'"},
      {Replace(kGood, "\"fall_height\": -3", "\"fall_height\": -1e39"), "'fall_height': must be between -100 and 2000"},
      {Replace(kGood, "{\"Speed\": 80}", "{\"Speed\": 1e30}"), "'pieces[1].values.Speed': must be between -720 and 720"},
      {Replace(kGood, "\"Track_Rotor\", \"position\": [0, 0, 4], \"values\": {\"Speed\": 80}",
               "\"Track_Rotating_Obstacle\", \"position\": [0, 0, 4], \"values\": {\"SpeedMin\": 1e30, \"SpeedMax\": 1e30}"),
       "'pieces[1].values.SpeedMax': must be between 0 and 720"},
      {Replace(kGood, "\"Track_Rotor\", \"position\": [0, 0, 4], \"values\": {\"Speed\": 80}",
               "\"Track_Rotating_Obstacle\", \"position\": [0, 0, 4], \"values\": {\"SpeedMin\": 30.5}"),
       "'pieces[1].values.SpeedMin': expected a whole number"},
      {Replace(kGood, "\"Track_Rotor\", \"position\": [0, 0, 4], \"values\": {\"Speed\": 80}",
               "\"Track_Rotating_Obstacle\", \"position\": [0, 0, 4], \"values\": {\"SpeedMin\": 60, \"SpeedMax\": 30}"),
       "'pieces[1].values.SpeedMin': must not be above SpeedMax"},
      {Replace(kGood, "\"Track_Rotor\", \"position\": [0, 0, 4], \"values\": {\"Speed\": 80}",
               "\"Track_Striker\", \"position\": [0, 0, 4], \"values\": {\"SpeedMovement\": 1e9}"),
       "'pieces[1].values.SpeedMovement': must be between 0 and 20"},
      {Replace(kGood, "\"position\": [0, 0, 4]", "\"position\": [0, 0, 1e6]"), "'pieces[1].position'"},
      {Replace(kGood, "\"path\": [[0, 2, 0]", "\"path\": [[0, 2, 1e999]"), "not valid JSON (number overflow parsing '1e999')"},
      {Replace(kGood, "\"Max_Hits\": 4", "\"Max_Hits\": 18446744073709551615"), "'Level_Details.Max_Hits'"},
      {Replace(kGood, "\"pieces\": [", "\"pieces\": [" + [] {
                 std::string many;
                 // Each added piece ends in a comma because kGood's own three follow it, giving
                 // valid JSON with 1003 pieces, well over the limit of 64.
                 for (int i = 0; i < 1000; ++i) many += "{\"template\": \"Track_Straight\", \"position\": [0, 0, 0]},";
                 return many;
               }()),
       "'pieces': expected an array of 3 to 64 pieces"},
      {"{\n  \"format\": \"quillfen-course\",\n  \"version\": 1,,\n}", "not valid JSON at line 3, column 16"},
  };
  for (const Case& c : cases) {
    CourseData data;
    std::string error;
    EXPECT_FALSE(ParseCourse(c.text, "Track_77.json", &data, &error)) << c.field;
    EXPECT_EQ(error.rfind("Track_77.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
  }
}

// The second result is compared with the values written in kGood and not with the first result, so
// a value lost in the first parse shows up as well as one lost in writing.
TEST(CourseFile, WrittenCourseReadsBack) {
  CourseData a;
  std::string error;
  ASSERT_TRUE(ParseCourse(kGood, "good", &a, &error)) << error;
  CourseData b;
  ASSERT_TRUE(ParseCourse(WriteCourse(a), "again", &b, &error)) << error;
  EXPECT_EQ(b.name, "Track_77");
  EXPECT_EQ(b.details.Max_Hits, 4);
  EXPECT_EQ(b.details.Max_Time, 40);
  ASSERT_EQ(b.pieces.size(), 3u);
  EXPECT_EQ(b.pieces[1].templateName, Pieces::Rotor);
  EXPECT_EQ(b.pieces[1].values["Speed"], 80);
  EXPECT_EQ(b.path.size(), 3u);
}

// The caller gets null and an error that names the file it looked for.
TEST(CourseFile, MissingFileIsAnErrorNotACrash) {
  qf::Engine engine;
  std::string error;
  EXPECT_EQ(LoadCourse("Track_99999", &error), nullptr);
  EXPECT_NE(error.find("Track_99999.json"), std::string::npos) << error;
}

// Reads each file on its own for the expected counts, then loads the same course and compares the
// built objects with them. A new Engine for each course keeps the scene searches at the end from
// finding objects of the course before.
TEST(ShippedCourses, EveryCourseParsesBuildsAndChainsEndToStart) {
  std::vector<std::string> names;
  for (int n = 1; n <= kShippedLevels; ++n) names.push_back("Track_" + std::to_string(n));
  for (int n = kMultiplayerFirst; n <= kMultiplayerLast; ++n) names.push_back("Track_Multiplayer_" + std::to_string(n));
  for (const std::string& name : names) {
    qf::Engine engine;
    std::string error;
    CourseData data;
    ASSERT_TRUE(ReadCourseFile(CoursePath(name), &data, &error)) << error;
    qf::GameObject* course = LoadCourse(name, &error);
    ASSERT_NE(course, nullptr) << error;
    auto* td = course->GetComponent<Track_Data>();
    ASSERT_NE(td, nullptr);
    // One walkthrough node per piece, and one per waypoint of a wide piece.
    size_t nodes = data.pieces.size();
    // A course of 10 pieces in which one has 2 waypoints needs 10 + 2 = 12 nodes.
    for (const CoursePiece& p : data.pieces)
      if (const PieceInfo* info = FindPiece(p.templateName)) nodes += info->via.size();
    EXPECT_EQ(td->S->nodeCount(), static_cast<int>(nodes)) << name;
    // Each piece starts where the previous piece's anchor is.
    std::vector<My_Ends*> ends;
    for (qf::Transform* c : course->transform()->children())
      if (auto* e = c->gameObject()->GetComponent<My_Ends>()) ends.push_back(e);
    // Children without My_Ends were skipped above, so this makes sure that each piece contributed
    // one entry before the loop pairs neighbours.
    ASSERT_EQ(ends.size(), data.pieces.size()) << name;
    // Begins at 1 because the first piece has no predecessor. The tolerance of 0.001 units leaves
    // room for rounding in the transforms.
    for (size_t i = 1; i < ends.size(); ++i) {
      qf::Vector3 anchor = ends[i - 1]->Ends[0]->position(), start = ends[i]->transform()->position();
      EXPECT_LT(qf::Vec3::Distance(anchor, start), 1e-3f) << name << " piece " << i;
    }
    EXPECT_NE(qf::GameObject::Find(PieceObjects::StartPosition), nullptr) << name;
    EXPECT_NE(qf::GameObject::Find(PieceObjects::EndTrigger), nullptr) << name;
    // Multiplayer courses must carry exactly two coins, the others none.
    EXPECT_EQ(data.multiplayer() ? 2u : 0u, data.coins.size()) << name;
  }
}

}  // namespace
