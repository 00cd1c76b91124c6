// Every piece kind in a real level: a ball rolled across the seam where the piece is entered and
// the seam where it is left keeps its height above the surface, so no piece makes the ball hop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "course/course_file.h"
#include "course/course_units.h"
#include "course/enable_track.h"
#include "course/piece_catalog.h"
#include "platform/core/application.h"
#include "platform/core/core.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/prefs/player_prefs.h"

using namespace game;

namespace {

namespace fs = std::filesystem;

// Start block, a straight, the piece, a straight and the cup (an end piece closes the course
// itself), each placed on the anchor of the one before.
CourseData CourseAround(const PieceInfo& piece) {
  CourseData c;
  c.name = "Track_1";
  c.details = {5, 60};
  std::vector<std::string> chain = {Pieces::Start, Pieces::Straight, piece.name};
  if (piece.role == PieceRole::Middle) chain.insert(chain.end(), {Pieces::Straight, Pieces::EndHole});
  if (piece.role == PieceRole::Start) chain = {Pieces::Start, Pieces::Straight, Pieces::EndHole};
  qf::Vector3 pos(0.0f);
  float yaw = 0.0f;
  for (const std::string& name : chain) {
    const PieceInfo* info = FindPiece(name);
    CoursePiece p;
    p.templateName = p.name = name;
    p.position = pos;
    p.rotation = {0, yaw, 0};
    c.pieces.push_back(p);
    c.path.push_back(pos + qf::Vector3(0, 2, 0));
    pos += qf::Quat::Euler(0, yaw, 0) * info->exitPosition;
    yaw = std::fmod(yaw + info->exitYaw + 360.0f, 360.0f);
  }
  c.fallHeight = -6.0f;
  return c;
}

// Height of the ball's bottom above the surface under it: the distance to the course along the
// surface's normal, less the radius.
float Lift(qf::PhysicsWorld* physics, const qf::Vector3& centre) {
  const int world = 1 << kWorldColliderLayer;
  qf::RaycastHit down, along;
  if (!physics->Raycast(centre, {0, -1, 0}, down, 2.0f, world)) return 1.0f;
  if (!physics->Raycast(centre, -down.normal, along, 2.0f, world)) return 1.0f;
  return along.distance - kBallRadius;
}

struct Roll {
  qf::Vector3 seam, dir, right;
  std::string what;
};

// Height of the course's surface at a point (straight down from above it).
float SurfaceY(qf::PhysicsWorld* physics, const qf::Vector3& p) {
  qf::RaycastHit hit;
  if (!physics->Raycast(p + qf::Vector3(0, 0.5f, 0), {0, -1, 0}, hit, 1.0f, 1 << kWorldColliderLayer)) return -1e3f;
  return hit.point.y;
}

// The pieces whose way out is narrower than a lane just before the exit: only the middle line.
const std::set<std::string> kNarrowExit = {Pieces::Rotor};
// Pieces that already climb, fall or curve at a seam: the ball's height follows the surface
// there, so only its lift above the surface is held still.
const std::set<std::pair<std::string, std::string>> kCurvedSeams = {
    {Pieces::SlopeUp, "entry"}, {Pieces::SlopeUp, "exit"}, {Pieces::SlopeDown, "entry"}, {Pieces::SlopeDown, "exit"},
    {Pieces::Bump, "entry"},    {Pieces::Bump, "exit"},    {Pieces::Dip, "entry"},       {Pieces::Dip, "exit"},
    {Pieces::RampGap, "entry"}, {Pieces::EndHoleBank, "entry"}};

TEST(Seams, EveryPieceKindIsEnteredAndLeftWithoutAHop) {
  fs::path dir = fs::temp_directory_path() / ("qf_piece_seams_" + std::to_string(::getpid()));
  fs::create_directories(dir / "courses");
  fs::create_symlink(fs::absolute(qf::Application::assetDir()) / "lang", dir / "lang");
  setenv("QUILLFEN_ASSET_DIR", dir.c_str(), 1);
  int rolls = 0;
  for (const PieceInfo& info : PieceCatalog()) {
    CourseData course = CourseAround(info);
    std::string error;
    ASSERT_TRUE(WriteCourseFile((dir / "courses" / "Track_1.json").string(), course, &error)) << error;
    qf::Engine engine;
    auto* physics = engine.AddSystem<qf::PhysicsWorld>();
    qf::PlayerPrefs::UseMemoryStore();
    qf::PlayerPrefs::SetInt("Selected_Level", 1);
    Enable_Track* et = nullptr;
    qf::BuildBatch([&] { et = qf::GameObject::Create("Level")->AddComponent<Enable_Track>(); });
    ASSERT_TRUE(et->Track) << info.name << ": " << et->LoadError;

    // The seams into and out of the piece under test (index of the piece whose entry it is).
    size_t at = info.role == PieceRole::Start ? 0 : 2;
    std::vector<std::pair<size_t, std::string>> seams;
    if (info.role != PieceRole::Start) seams.emplace_back(at, "entry");
    if (info.role != PieceRole::End) seams.emplace_back(at + 1, "exit");
    for (auto [index, what] : seams) {
      const CoursePiece& next = course.pieces[index];
      qf::Quaternion rot = qf::Quat::Euler(next.rotation);
      Roll roll{next.position, rot * qf::Vector3(0, 0, 1), rot * qf::Vector3(1, 0, 0), what};
      std::vector<float> across = {-0.7f, 0.0f, 0.45f};
      if (what == "exit" && kNarrowExit.count(info.name)) across = {0.0f};
      for (float a : across) {
        qf::Vector3 seam = roll.seam + roll.right * a;
        // The two sides of the seam meet at one height (no step, no gap).
        float before = SurfaceY(physics, seam - roll.dir * 0.01f), after = SurfaceY(physics, seam + roll.dir * 0.01f);
        EXPECT_LT(std::fabs(after - before), 0.001f)
            << info.name << " " << what << " seam, across " << a << ": surface at " << before << " then " << after;
        const bool level = !kCurvedSeams.count({info.name, what});
        qf::GameObject* go = qf::GameObject::Create("Ball");
        go->SetTag("Ball_1");
        go->SetLayer(kBallLayer);
        go->transform()->SetPosition(seam - roll.dir * 0.6f + qf::Vector3(0, kBallRadius + 0.002f, 0));
        go->AddComponent<qf::SphereCollider>()->radius = kBallRadius;
        auto* rb = go->AddComponent<qf::Rigidbody>();
        rb->collisionDetectionMode = qf::CollisionDetectionMode::Continuous;
        rb->SetVelocity(roll.dir * 3.0f);
        float lo = 1e9f, hi = -1e9f, y0 = 0.0f, drift = 0.0f;
        bool first = true;
        for (int step = 0; step < 25; ++step) {
          engine.RunFrames(1);
          float along = qf::Vec3::Dot(rb->position() - seam, roll.dir);
          if (step > 3 && std::fabs(along) < 0.4f) {
            float lift = Lift(physics, rb->position());
            lo = std::min(lo, lift);
            hi = std::max(hi, lift);
            if (first) y0 = rb->position().y;
            first = false;
            drift = std::max(drift, std::fabs(rb->position().y - y0));
          }
        }
        EXPECT_LT(hi - lo, 0.001f) << info.name << " " << what << " seam, across " << a << ": lift from " << lo << " to " << hi;
        if (level) EXPECT_LT(drift, 0.001f) << info.name << " " << what << " seam, across " << a << ": height changed by " << drift;
        EXPECT_LT(std::fabs(lo), 0.01f) << info.name << " " << what << " seam, across " << a << ": the ball is not on the felt";
        ++rolls;
        qf::Destroy(go);
        engine.RunFrames(1);
      }
    }
  }
  unsetenv("QUILLFEN_ASSET_DIR");
  fs::remove_all(dir);
  EXPECT_GT(rolls, 3 * static_cast<int>(PieceCatalog().size()));
}

}  // namespace
