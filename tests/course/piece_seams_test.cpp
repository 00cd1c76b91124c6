// Every piece kind in a real level: a ball rolled across the seam where the piece is entered and
// the seam where it is left keeps its height above the surface, so no piece makes the ball hop.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/course/piece_level.h"
#include "course/course_file.h"
#include "course/course_units.h"
#include "course/enable_track.h"
#include "course/piece_catalog.h"
#include "platform/core/core.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/prefs/player_prefs.h"

using namespace game;

namespace {

using game::testing::CourseAround;
using game::testing::PieceLevel;

// Height of the ball's bottom above the surface under it: the distance to the course along the
// surface's normal, less the radius.
float Lift(qf::PhysicsWorld* physics, const qf::Vector3& centre) {
  const int world = 1 << kWorldColliderLayer;
  qf::RaycastHit down, along;
  if (!physics->Raycast(centre, {0, -1, 0}, down, 2.0f, world)) return 1.0f;
  if (!physics->Raycast(centre, -down.normal, along, 2.0f, world)) return 1.0f;
  return along.distance - kBallRadius;
}

// Height of the course's surface at a point (straight down from above it).
float SurfaceY(qf::PhysicsWorld* physics, const qf::Vector3& p) {
  qf::RaycastHit hit;
  if (!physics->Raycast(p + qf::Vector3(0, 0.5f, 0), {0, -1, 0}, hit, 1.0f, 1 << kWorldColliderLayer)) return -1e3f;
  return hit.point.y;
}

// The pieces whose way out is narrower than a lane just before the exit: only the middle line.
const std::set<std::string> kNarrowExit = {Pieces::Rotor};
// Pieces that already climb, fall or curve at a seam: the ball's height follows the surface
// there, so only its lift above the surface is held still — to 0.002, as their felt is 16 flat
// strips per tile and a ball at 3 units/s lifts up to 1.5 mm off the ridge where the flat meets
// a downward curve.
const std::set<std::pair<std::string, std::string>> kCurvedSeams = {
    {Pieces::SlopeUp, "entry"}, {Pieces::SlopeUp, "exit"}, {Pieces::SlopeDown, "entry"}, {Pieces::SlopeDown, "exit"},
    {Pieces::Bump, "entry"},    {Pieces::Bump, "exit"},    {Pieces::Dip, "entry"},       {Pieces::Dip, "exit"},
    {Pieces::RampGap, "entry"}, {Pieces::EndHoleBank, "entry"}};

// Rolls a ball across the seam at `seam` heading `dir`: the two sides meet at one height, the
// ball's lift above the surface holds within 0.001 near the seam and, on a `level` seam, so
// does its height.
void RollAcross(PieceLevel& lv, const qf::Vector3& seam, const qf::Vector3& dir, bool level, const std::string& label,
                float liftLimit = 0.001f) {
  float before = SurfaceY(lv.physics, seam - dir * 0.01f), after = SurfaceY(lv.physics, seam + dir * 0.01f);
  EXPECT_LT(std::fabs(after - before), 0.001f) << label << ": surface at " << before << " then " << after;
  qf::Rigidbody* rb = lv.Ball(seam - dir * 0.6f + qf::Vector3(0, kBallRadius + 0.002f, 0), dir * 3.0f);
  float lo = 1e9f, hi = -1e9f, y0 = 0.0f, drift = 0.0f, furthest = -1.0f;
  bool first = true;
  for (int step = 0; step < 40; ++step) {
    lv.engine.RunFrames(1);
    float along = qf::Vec3::Dot(rb->position() - seam, dir);
    furthest = std::max(furthest, along);
    if (step > 3 && std::fabs(along) < 0.4f) {
      float lift = Lift(lv.physics, rb->position());
      lo = std::min(lo, lift);
      hi = std::max(hi, lift);
      if (first) y0 = rb->position().y;
      first = false;
      drift = std::max(drift, std::fabs(rb->position().y - y0));
    }
  }
  EXPECT_GT(furthest, 0.4f) << label << ": the ball did not get across";
  EXPECT_LT(hi - lo, liftLimit) << label << ": lift from " << lo << " to " << hi;
  if (level) EXPECT_LT(drift, 0.001f) << label << ": height changed by " << drift;
  EXPECT_LT(std::fabs(lo), 0.01f) << label << ": the ball is not on the felt";
  qf::Destroy(rb->gameObject());
  lv.engine.RunFrames(1);
}

TEST(Seams, EveryPieceKindIsEnteredAndLeftWithoutAHop) {
  int rolls = 0;
  for (const PieceInfo& info : PieceCatalog()) {
    PieceLevel lv(CourseAround(info));
    ASSERT_TRUE(lv.track->Track) << info.name << ": " << lv.track->LoadError;
    const CourseData& course = lv.course;

    // The seams into and out of the piece under test (index of the piece whose entry it is).
    size_t at = info.role == PieceRole::Start ? 0 : 2;
    std::vector<std::pair<size_t, std::string>> seams;
    if (info.role != PieceRole::Start) seams.emplace_back(at, "entry");
    if (info.role != PieceRole::End) seams.emplace_back(at + 1, "exit");
    for (auto [index, what] : seams) {
      const CoursePiece& next = course.pieces[index];
      qf::Quaternion rot = qf::Quat::Euler(next.rotation);
      qf::Vector3 dir = rot * qf::Vector3(0, 0, 1), right = rot * qf::Vector3(1, 0, 0);
      std::vector<float> across = {-0.7f, 0.0f, 0.45f};
      if (what == "exit" && kNarrowExit.count(info.name)) across = {0.0f};
      for (float a : across) {
        std::string label = std::string(info.name) + " " + what + " seam, across " + std::to_string(a);
        bool curved = kCurvedSeams.count({info.name, what}) > 0;
        RollAcross(lv, next.position + right * a, dir, !curved, label, curved ? 0.002f : 0.001f);
        ++rolls;
      }
    }
  }
  EXPECT_GT(rolls, 3 * static_cast<int>(PieceCatalog().size()));
}

// Seams inside a piece, where two of its own surfaces meet: the chute's lanes, the cup square in
// the felt of the end pieces.
TEST(Seams, ThePiecesOwnSeamsAreCrossedWithoutAHop) {
  struct Inner {
    const char* piece;
    qf::Vector3 at;  // on the seam, in the piece frame; the ball crosses it heading +Z
    bool level;
  } inner[] = {
      {Pieces::ChuteDrop, {0, 0, 2.4f}, false},   {Pieces::ChuteDrop, {0.5f, -2.0f, 7.6f}, false},
      {Pieces::EndHole, {-0.9f, 0, 1.0f}, true},  {Pieces::EndGreen, {-0.9f, 0, 7.2f}, true},
      {Pieces::EndGreen, {3.0f, 0, 6.0f}, true},  {Pieces::EndGreenRight, {3.1f, 0, 3.2f}, true},
      {Pieces::GreenPond, {2.0f, 0, 3.9f}, true},
  };
  for (const Inner& c : inner) {
    PieceLevel lv(CourseAround(*FindPiece(c.piece)));
    ASSERT_TRUE(lv.track->Track) << c.piece << ": " << lv.track->LoadError;
    qf::Vector3 at = lv.At(c.at);
    at.y = SurfaceY(lv.physics, at);
    RollAcross(lv, at, lv.Dir({0, 0, 1}), c.level, std::string(c.piece) + " inside at z " + std::to_string(c.at.z));
  }
}

}  // namespace
