// The course bot's scratch world against the game's: a mirrored course runs on exactly as the
// game's does, and the shots the bot plays end where their trials said.
#include <gtest/gtest.h>

#include <functional>

#include "course/enable_track.h"
#include "course/piece_catalog.h"
#include "platform/core/core.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"
#include "scenes/scenes.h"
#include "tools/bot/course_mirror.h"
#include "tools/bot/course_run.h"
#include "tools/bot/shot_lab.h"

namespace game {
namespace {
using namespace qf;

struct LoadedCourse {
  Engine engine;
  GameObject* course = nullptr;
  explicit LoadedCourse(int level) {
    engine.AddSystem<PhysicsWorld>();
    PlayerPrefs::SetInt(kSelectedLevel, level);
    RegisterScenes();
    RegisterPieceTemplates();
    Enable_Track* loader = nullptr;
    BuildBatch([&] { loader = GameObject::Create("Track_Loader")->AddComponent<Enable_Track>(); });
    course = loader->Track.get();
  }
};

void Walk(Transform* a, Transform* b, const std::function<void(Transform*, Transform*)>& fn) {
  fn(a, b);
  for (int i = 0; i < std::min(a->childCount(), b->childCount()); ++i) Walk(a->GetChild(i), b->GetChild(i), fn);
}

// Each level has obstacles run by timers and state machines: doors (13), strikers (19), moving
// platforms (27), a drawbridge (31), a turning bridge (33), two kinds of pendulum (44). A copy
// started later and given the first one's state must move exactly as it does from then on.
TEST(CourseMirror, AMirroredCourseMovesOnAsTheOriginal) {
  // The bot plays in a memory store, as it does in the game.
  PlayerPrefs::UseMemoryStore();
  for (int level : {13, 19, 27, 31, 33, 44}) {
    SCOPED_TRACE("level " + std::to_string(level));
    LoadedCourse game(level);
    ASSERT_TRUE(game.course);
    game.engine.RunFrames(137);  // mid-way through the obstacles' cycles
    LoadedCourse scratch(level);
    ASSERT_TRUE(scratch.course);
    scratch.engine.RunFrames(20);

    CourseMirror mirror(game.course, scratch.course);
    mirror.Capture(game.engine);
    EXPECT_TRUE(mirror.hasMovingParts());
    mirror.Apply(scratch.engine);
    float worst = 0.0f;
    for (int frame = 0; frame < 400; ++frame) {
      game.engine.Frame(1.0f / 60.0f);
      scratch.engine.Frame(1.0f / 60.0f);
      Walk(game.course->transform(), scratch.course->transform(), [&](Transform* a, Transform* b) {
        worst = std::max(worst, Vec3::Distance(a->position(), b->position()));
        worst = std::max(worst, Quat::Angle(a->rotation(), b->rotation()) * 0.01f);
      });
    }
    EXPECT_LT(worst, 1e-4f);
  }
}

// On a course with timed moving platforms every shot the bot plays does what its trial said:
// each rest lands on the simulated spot (within centimetres: contacts with the rails are
// solved in a world that holds more than the course), and the holing shot holes.
TEST(ShotLab, PlayedShotsEndWhereTheirTrialsSaid) {
  CourseRunOptions o;
  o.level = 27;
  o.registerScenes = RegisterScenes;
  CourseRunResult r = RunCourseBot(o);
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_TRUE(r.report.holed) << r.report.note;
  EXPECT_LE(r.report.strikes, r.maxHits - 1);
  ASSERT_EQ(r.report.shots.size(), static_cast<size_t>(r.report.strikes));
  for (size_t i = 0; i < r.report.shots.size(); ++i) {
    const Course_Bot::Report::Shot& s = r.report.shots[i];
    SCOPED_TRACE("shot " + std::to_string(i + 1));
    if (s.expected == TrialResult::End::Holed) {
      EXPECT_TRUE(s.holed);
    } else {
      EXPECT_FALSE(s.holed);
      EXPECT_LT(Vec3::Distance(s.rest, s.expectedRest), 0.1f);
    }
  }
}

// Rough trials rank shots; the trial of a shot to be played must be exact whatever ran before
// it. On a course with moving platforms (27) and a static one (10): an exact trial after rough
// ones ends bit for bit where the same exact trial did first, and the rough trial is a
// different simulation.
TEST(ShotLab, RoughTrialsLeaveExactTrialsUnchanged) {
  PlayerPrefs::UseMemoryStore();  // the bot plays in a memory store, as it does in the game
  for (int level : {27, 10}) {
    SCOPED_TRACE("level " + std::to_string(level));
    LoadedCourse game(level);
    ASSERT_TRUE(game.course);
    game.engine.RunFrames(30);
    Transform* tee = game.course->transform()->FindInTree(PieceObjects::StartPosition);
    ASSERT_TRUE(tee);
    const Vector3 from = tee->position() + Vec3::Up() * 0.2f;
    ShotLab lab(game.engine, game.course, level);
    ASSERT_TRUE(lab.ready()) << lab.error();
    lab.Capture(nullptr);
    lab.RunOn(from, 0);
    StrikeModel strike;
    TrialLimits limits;
    limits.maxSeconds = 3.0f;
    const TrialResult first = lab.Try(from, 10.0f, 0.6f, strike, 0, limits);
    lab.SetRough(true);
    const TrialResult rough = lab.Try(from, 10.0f, 0.6f, strike, 0, limits);
    lab.Try(from, -25.0f, 1.0f, strike, 0, limits);
    lab.SetRough(false);
    const TrialResult again = lab.Try(from, 10.0f, 0.6f, strike, 0, limits);
    EXPECT_EQ(again.end, first.end);
    EXPECT_EQ(again.restPosition, first.restPosition);
    EXPECT_EQ(again.velocity, first.velocity);
    EXPECT_NE(rough.restPosition, first.restPosition);
  }
}

}  // namespace
}  // namespace game
