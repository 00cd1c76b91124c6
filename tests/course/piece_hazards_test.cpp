// What the wide and shaped pieces do to a ball: water and open sides let it fall (to the level's
// fall height, where the ball recovery takes over), walls and chute covers keep it, bumpers
// throw it back livelier than a wall, and the jump needs a firm ball.
#include <gtest/gtest.h>

#include "tests/course/piece_level.h"

using namespace game;
using game::testing::CourseAround;
using game::testing::PieceLevel;

namespace {

struct Case {
  const char* piece;
  qf::Vector3 from;      // ball centre in the piece frame
  qf::Vector3 velocity;  // in the piece frame
  bool falls;
  const char* why;
  float reach = -1e9f;  // the ball must get at least this far along the piece (z, piece frame)
};

TEST(PieceHazards, WaterAndOpenEdgesLetTheBallFallAndWallsKeepIt) {
  const float r = kBallRadius + 0.002f;
  const Case cases[] = {
      {Pieces::GreenPond, {0, r, 1.0f}, {-1.6f, 0, 4.8f}, true, "rolled into the pond"},
      {Pieces::GreenPond, {3.0f, r, 1.0f}, {0, 0, 5.0f}, false, "the way round the pond is felt"},
      {Pieces::GreenOpen, {3.0f, r, 3.0f}, {5.0f, 0, 0}, true, "off the open right side"},
      {Pieces::GreenOpen, {-3.0f, r, 3.0f}, {-5.0f, 0, 0}, true, "off the open left side"},
      {Pieces::Green3, {3.0f, r, 3.0f}, {5.0f, 0, 0}, false, "the side wall sends it back"},
      {Pieces::Fork, {0, r, 1.0f}, {0, 0, 6.0f}, false, "the island stops it"},
      {Pieces::ForkShortcut, {0, r, 1.0f}, {0, 0, 6.0f}, false, "through the channel, past the island's far end", 8.5f},
      {Pieces::JumpWater, {0, r, 0.4f}, {0, 0, 6.0f}, true, "over the lip but short of the landing"},
      {Pieces::JumpWater, {0, r, 0.4f}, {0, 0, 9.0f}, false, "a firm ball clears the water"},
      {Pieces::ChuteDrop, {0, r, 0.4f}, {0, 0, 6.0f}, false, "the cover keeps a fast ball in the chute"},
      {Pieces::Tunnel, {0, r, 0.4f}, {0, 0, 6.0f}, false, "through the tunnel"},
  };
  for (const Case& c : cases) {
    PieceLevel lv(CourseAround(*FindPiece(c.piece)));
    ASSERT_TRUE(lv.track->Track) << c.piece << ": " << lv.track->LoadError;
    qf::Rigidbody* rb = lv.Ball(lv.At(c.from), lv.Dir(c.velocity));
    qf::Ref<qf::Rigidbody> ball(rb);
    float lowest = 1e9f, furthest = -1e9f;
    const qf::Quaternion toPiece = qf::Quat::Inverse(qf::Quat::Euler(lv.piece().rotation));
    for (int f = 0; f < 240 && ball; ++f) {
      lv.engine.RunFrames(1);
      lowest = std::min(lowest, ball->position().y);
      furthest = std::max(furthest, (toPiece * (ball->position() - lv.piece().position)).z);
    }
    ASSERT_TRUE(ball);
    bool fell = lowest < lv.course.fallHeight + 0.5f;
    EXPECT_EQ(fell, c.falls) << c.piece << ": " << c.why << " (lowest " << lowest << ")";
    EXPECT_GE(furthest, c.reach) << c.piece << ": " << c.why;
    if (!c.falls) {
      // Kept on the course: still above the piece's felt and on its tiles.
      qf::Vector3 local = qf::Quat::Inverse(qf::Quat::Euler(lv.piece().rotation)) * (ball->position() - lv.piece().position);
      EXPECT_GT(local.y, FindPiece(c.piece)->exitPosition.y - 0.05f) << c.piece << ": " << c.why;
    }
  }
}

// Speed off a bumper against speed off the green's wall, for the same ball at the same speed.
TEST(PieceHazards, BumpersThrowTheBallBackLivelierThanWalls) {
  auto rebound = [](const qf::Vector3& from, const qf::Vector3& velocity) {
    PieceLevel lv(CourseAround(*FindPiece(Pieces::GreenBumpers)));
    qf::Ref<qf::Rigidbody> ball(lv.Ball(lv.At(from), lv.Dir(velocity)));
    float away = 0.0f;
    for (int f = 0; f < 60 && ball; ++f) {
      lv.engine.RunFrames(1);
      away = std::max(away, -qf::Vec3::Dot(ball->velocity(), qf::Vec3::Normalized(lv.Dir(velocity))));
    }
    return away;
  };
  const float r = kBallRadius + 0.002f;
  float offBumper = rebound({0, r, 3.0f}, {0, 0, 5.0f});     // the front bumper stands at z 5
  float offWall = rebound({-4.0f, r, 3.0f}, {-5.0f, 0, 0});  // the left wall's face is at x -5.8
  EXPECT_GT(offWall, 0.0f) << "the wall sends the ball back";
  EXPECT_GT(offBumper, offWall * 1.5f) << "bumper " << offBumper << ", wall " << offWall;
}

}  // namespace
