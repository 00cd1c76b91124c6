// The designed courses: recipe layout, the shipped files against their recipes, one shape per
// level, and pieces arriving in the order players meet them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "course/authoring/construct_track.h"
#include "course/authoring/course_builder.h"
#include "course/authoring/course_curve.h"
#include "course/authoring/course_layout.h"
#include "course/authoring/course_recipes.h"
#include "course/course_file.h"
#include "course/course_units.h"
#include "course/piece_catalog.h"
#include "platform/core/core.h"

namespace game {
namespace {

std::string ShippedName(int n, bool mp) { return (mp ? "Track_Multiplayer_" : "Track_") + std::to_string(n); }

std::vector<std::pair<int, bool>> AllShipped() {
  std::vector<std::pair<int, bool>> v;
  for (int n = 1; n <= kShippedLevels; ++n) v.emplace_back(n, false);
  for (int n = kMultiplayerFirst; n <= kMultiplayerLast; ++n) v.emplace_back(n, true);
  return v;
}

std::vector<PlannedPiece> Planned(const CourseData& c) {
  std::vector<PlannedPiece> out;
  for (const CoursePiece& p : c.pieces) out.push_back({p.templateName, p.position, p.rotation.y});
  return out;
}

TEST(CourseLayout, RecipeMistakesAreRefusedWithAReason) {
  struct Case {
    const char* steps;
    const char* reason;
  } cases[] = {
      {"", "the recipe is empty"},
      {"S zigzag E", "unknown recipe token 'zigzag'"},
      {"S S/wobble E", "unknown recipe token 'wobble'"},
      {"S S", "a recipe ends with exactly one end piece"},
      {"S E S E", "a recipe ends with exactly one end piece"},
      {"R R R R E", "the course runs into itself"},
  };
  for (const Case& c : cases) {
    std::vector<PlannedPiece> plan;
    std::string error;
    EXPECT_FALSE(LayOutRecipe(c.steps, 60, 1, &plan, &error)) << c.steps;
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.steps << ": " << error;
  }
}

TEST(CourseLayout, TokensDrawTheirPiecesAndChainEndToStart) {
  std::vector<PlannedPiece> plan;
  std::string error;
  ASSERT_TRUE(LayOutRecipe("S R U door S? Eb", 20, 3, &plan, &error)) << error;
  ASSERT_GE(plan.size(), 6u);
  EXPECT_EQ(plan.front().templateName, Pieces::Start);
  EXPECT_EQ(plan[1].templateName, Pieces::Straight);
  EXPECT_EQ(plan[2].templateName, Pieces::BendRight);
  EXPECT_EQ(plan.back().templateName, Pieces::EndHoleBank);
  // Right bend: the slope after it heads along +X, one tile on, and the door stands half a rise up.
  EXPECT_EQ(plan[3].yaw, 90.0f);
  EXPECT_EQ(plan[4].position.y, kSlopeRise);
  // "F" draws only what the player has met: nothing before the first obstacle's level.
  EXPECT_TRUE(TokenTemplates("F", IntroLevel(Pieces::Booster) - 1).empty());
  EXPECT_EQ(TokenTemplates("F", IntroLevel(Pieces::Booster)), std::vector<std::string>{Pieces::Booster});
}

TEST(ShippedCourses, CheckedInFilesAreWhatTheirRecipesBuild) {
  // A hand edit to a course file, or a recipe change without rebuilding the files, shows here.
  for (auto [n, mp] : AllShipped()) {
    qf::Engine engine;
    CourseData built;
    std::string error;
    ASSERT_TRUE(BuildCourseData({n, 0, 0, mp}, &built, &error)) << ShippedName(n, mp) << ": " << error;
    std::ifstream in(CoursePath(ShippedName(n, mp)));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), WriteCourse(built)) << ShippedName(n, mp) << " differs from its recipe: run quillfen-course build --all";
  }
}

TEST(ShippedCourses, EveryCourseHasAShapeOfItsOwn) {
  std::map<std::string, std::string> seen[2];
  for (auto [n, mp] : AllShipped()) {
    CourseData c;
    std::string error;
    ASSERT_TRUE(ReadCourseFile(CoursePath(ShippedName(n, mp)), &c, &error)) << error;
    auto [it, fresh] = seen[mp ? 1 : 0].emplace(ShapeKey(Planned(c)), ShippedName(n, mp));
    EXPECT_TRUE(fresh) << ShippedName(n, mp) << " has the shape of " << it->second;
  }
}

TEST(ShippedCourses, PiecesArriveOneAtATimeAndEveryPieceIsPlayed) {
  std::set<std::string> used;
  for (int n = 1; n <= kShippedLevels; ++n) {
    CourseData c;
    std::string error;
    ASSERT_TRUE(ReadCourseFile(CoursePath(ShippedName(n, false)), &c, &error)) << error;
    std::map<std::string, int> count;
    for (const CoursePiece& p : c.pieces) {
      ++count[p.templateName];
      used.insert(p.templateName);
      int at = IntroLevel(p.templateName);
      EXPECT_TRUE(at > 0 && at <= n) << "level " << n << " uses " << p.templateName << " (met at level " << at << ")";
    }
    // A level that brings a new obstacle or device has it once, as its only one.
    std::string intro = PlanForLevel(n, false).introduces;
    if (!intro.empty()) {
      EXPECT_EQ(count[intro], 1) << "level " << n << " introduces " << intro;
    }
  }
  for (const PieceInfo& p : PieceCatalog()) EXPECT_TRUE(used.count(p.name)) << p.name << " is in no shipped course";
}

TEST(ShippedCourses, MultiplayerCoursesRaceOnTheSameFootingForBoth) {
  // Nothing that sends one ball back a long way on an unlucky bounce, and both coins on the lane.
  for (int n = kMultiplayerFirst; n <= kMultiplayerLast; ++n) {
    CourseData c;
    std::string error;
    ASSERT_TRUE(ReadCourseFile(CoursePath(ShippedName(n, true)), &c, &error)) << error;
    std::set<std::pair<int, int>> tiles;
    for (const CoursePiece& p : c.pieces) {
      EXPECT_NE(p.templateName, Pieces::NarrowBridge) << n;
      EXPECT_NE(p.templateName, Pieces::RampGap) << n;
      EXPECT_NE(p.templateName, Pieces::Glass) << n;
      for (auto t : PieceTiles(p.templateName, p.position, p.rotation.y)) tiles.insert(t);
    }
    ASSERT_EQ(c.coins.size(), 2u) << n;
    for (const qf::Vector3& coin : c.coins) {
      std::pair<int, int> t{static_cast<int>(std::lround(coin.x / kTileSize)), static_cast<int>(std::floor(coin.z / kTileSize))};
      EXPECT_TRUE(tiles.count(t)) << "multiplayer " << n << " coin off the course";
    }
  }
}

}  // namespace
}  // namespace game
