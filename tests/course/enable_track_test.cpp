// Level start: which colliders merge into the welded world collider, the layers, a damaged or
// missing course, the multiplayer range; and a ball rolling over the seams of a real course.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "course/course_assembly.h"
#include "course/course_units.h"
#include "course/enable_track.h"
#include "course/piece_catalog.h"
#include "course/piece_parts.h"
#include "course/track_data.h"
#include "platform/core/core.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/prefs/player_prefs.h"

using namespace game;

namespace {

// Builds a flat strip at y 0, x from -1 to 1 and one unit deep from z0. Both triangles are wound
// so that their normals point up. Quads with consecutive z0 share an edge line: z0 43 ends where
// z0 44 begins.
std::shared_ptr<qf::MeshData> Quad(float z0) {
  auto m = std::make_shared<qf::MeshData>();
  m->positions = {{-1, 0, z0}, {-1, 0, z0 + 1}, {1, 0, z0 + 1}, {1, 0, z0}};
  m->indices = {0, 1, 2, 0, 2, 3};
  return m;
}

// One headless run with physics, with the preferences held in memory and the selected level and
// game type already in them, because Enable_Track takes its course from there. The engine owns the
// physics system, so the pointer is good for as long as this object lives.
struct Level {
  qf::Engine engine;
  qf::PhysicsWorld* physics;
  Level(int level, int gameType = 0) {
    physics = engine.AddSystem<qf::PhysicsWorld>();
    qf::PlayerPrefs::UseMemoryStore();
    qf::PlayerPrefs::SetInt("Selected_Level", level);
    qf::PlayerPrefs::SetInt("GameType", gameType);
  }
  // The setup callback runs inside the build batch, right after the component is added, so
  // handlers and flags are in place before the course loads. Loading is over when this returns:
  // the tests read Track and LoadError without running a frame.
  Enable_Track* Start(const std::function<void(Enable_Track*)>& setup = nullptr) {
    Enable_Track* et = nullptr;
    qf::BuildBatch([&] {
      et = qf::GameObject::Create("Level")->AddComponent<Enable_Track>();
      if (setup) setup(et);
    });
    return et;
  }
};

TEST(CreateCollision, MergesOnlyStaticSolidSurfacesAndMovesThemToLayer14) {
  Level lv(1);
  // With PhysicsFix off, the test calls createCollision itself, after its fixtures hang under the
  // loaded track.
  Enable_Track* et = lv.Start([](Enable_Track* e) { e->PhysicsFix = false; });
  ASSERT_TRUE(et->Track) << et->LoadError;
  auto ignored = std::make_shared<qf::PhysicMaterial>();
  et->ignoreMaterials = {ignored};
  // A fixture of each kind that must stay out, beside one surface that must go in.
  qf::Transform* root = et->Track->transform();
  auto add = [&](const char* name, float z) {
    qf::GameObject* go = qf::GameObject::Create(name, root);
    // The fixtures start on layer 3, so a move to the course collider layer shows.
    go->SetLayer(3);
    go->AddComponent<qf::MeshCollider>()->sharedMesh = Quad(z);
    return go;
  };
  // This one differs from the solid quad in name and place alone, so its name is what keeps it out
  // of the merge.
  qf::GameObject* pole = add("pole", 40);
  qf::GameObject* trigger = add("Trigger", 41);
  trigger->GetComponent<qf::MeshCollider>()->isTrigger = true;
  qf::GameObject* moving = add("Mover", 42);
  moving->AddComponent<qf::Rigidbody>()->SetKinematic(true);
  qf::GameObject* mat = add("Ignored", 43);
  mat->GetComponent<qf::MeshCollider>()->sharedMaterial = ignored;
  qf::GameObject* solid = add("Solid", 44);
  et->createCollision();

  for (qf::GameObject* go : {pole, trigger, moving, mat}) EXPECT_EQ(go->layer(), 3) << go->name();
  EXPECT_EQ(solid->layer(), kCourseColliderLayer);
  qf::GameObject* felt = qf::GameObject::Find("Felt");
  ASSERT_NE(felt, nullptr);
  EXPECT_EQ(felt->layer(), kCourseColliderLayer);
  qf::GameObject* world = qf::GameObject::Find("WorldColllider");
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->layer(), kWorldColliderLayer);
  auto* wc = world->GetComponent<qf::MeshCollider>();
  ASSERT_NE(wc, nullptr);
  // The fixture's solid quad is in the merged mesh (its four corners at z 44 and 45).
  int found = 0;
  // The band covers z 44 to 45 with both ends included. The ignored quad ends at z 44, so merging
  // it by mistake would raise the count from 4 to 6.
  for (const qf::Vector3& p : wc->sharedMesh->positions) found += std::fabs(p.z - 44.5f) <= 0.5f && p.y == 0.0f;
  EXPECT_EQ(found, 4);
  // The ball passes through the separate piece colliders and rests on the merged one. If both
  // pairs collided, it would still meet the edges between pieces.
  EXPECT_TRUE(lv.physics->GetIgnoreLayerCollision(kBallLayer, kCourseColliderLayer));
  EXPECT_FALSE(lv.physics->GetIgnoreLayerCollision(kBallLayer, kWorldColliderLayer));
}

TEST(EnableTrack, LoadsTheSelectedCourseAndHandsOverItsDetails) {
  Level lv(7);
  Level_Details got;
  auto* follower = qf::GameObject::Create("Cam Path")->AddComponent<qf::SplineAnimator>();
  Enable_Track* et = lv.Start([&](Enable_Track* e) {
    e->OnLevelDetails = [&](const Level_Details& d) { got = d; };
    e->SA = follower;
  });
  ASSERT_TRUE(et->Track) << et->LoadError;
  EXPECT_EQ(et->Track->name(), "Track_7");
  // A positive value rules out the equality below holding merely because both sides are zero.
  EXPECT_GT(got.Max_Hits, 0);
  EXPECT_EQ(got.Max_Hits, et->Track->GetComponent<Track_Data>()->LD.Max_Hits);
  // Compares the pointers: the follower must share the track's own spline, not hold an equal copy.
  EXPECT_EQ(follower->spline.get(), et->Track->GetComponent<Track_Data>()->S.get());
  EXPECT_NE(qf::GameObject::Find("WorldColllider"), nullptr);
}

TEST(EnableTrack, ADamagedCourseFailsWithOneClearErrorAndNoLevel) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "qf_course_assets";
  fs::create_directories(dir / "courses");
  {
    std::ofstream f(dir / "courses" / "Track_5.json");
    f << R"({"format": "quillfen-course", "version": 1, "name": "Track_5",
      "Level_Details": {"Max_Hits": "many", "Max_Time": 30}, "pieces": [], "path": [], "fall_height": -3})";
  }
  // The override must be set before the level starts and is removed straight after, so later tests
  // in this process read the usual asset directory.
  setenv("QUILLFEN_ASSET_DIR", dir.c_str(), 1);
  Level lv(5);
  Enable_Track* et = lv.Start();
  unsetenv("QUILLFEN_ASSET_DIR");
  EXPECT_FALSE(et->Track);
  // The message has to name both the file and the field, here a Max_Hits given as text instead of
  // a number.
  EXPECT_NE(et->LoadError.find("Track_5.json"), std::string::npos) << et->LoadError;
  EXPECT_NE(et->LoadError.find("Level_Details.Max_Hits"), std::string::npos) << et->LoadError;
  EXPECT_EQ(qf::GameObject::Find("WorldColllider"), nullptr);
}

// Tries both sides of each limit: 11 and 16 load, 10 and 17 do not. A refused number must report
// the disconnect exactly once, and a loaded one not at all.
TEST(EnableTrack, MultiplayerNumbersOutsideTheRangeEndTheMatch) {
  struct Case {
    int level;
    bool loads;
  } cases[] = {{10, false}, {11, true}, {16, true}, {17, false}};
  for (const Case& c : cases) {
    Level lv(c.level, 1);
    int calls = 0;
    Enable_Track* et = lv.Start([&](Enable_Track* e) { e->WhenPlayerDisconnectedWhileLoading = [&] { ++calls; }; });
    EXPECT_EQ(static_cast<bool>(et->Track), c.loads) << c.level;
    EXPECT_EQ(calls, c.loads ? 0 : 1) << c.level;
    // The course name keeps the selected number as it is: level 11 loads Track_Multiplayer_11,
    // with no renumbering from 1.
    if (c.loads) EXPECT_EQ(et->Track->name(), "Track_Multiplayer_" + std::to_string(c.level));
  }
}

// Rolls a ball across every seam between two level pieces of a shipped course and reports the
// largest change of its centre height near the seam.
TEST(Seams, ABallKeepsItsHeightAcrossEveryFlatSeam) {
  const std::set<std::string> flat = {Pieces::Start, Pieces::Straight, Pieces::BendLeft, Pieces::BendRight,
                                      Pieces::Booster, Pieces::EndHole};
  int seams = 0;
  for (int level : {3, 4, 5, 6, 7, 8, 10, 12, 24, 30, 47}) {
    Level lv(level);
    Enable_Track* et = lv.Start();
    ASSERT_TRUE(et->Track) << et->LoadError;
    CourseData data;
    std::string error;
    ASSERT_TRUE(ReadCourseFile(CoursePath("Track_" + std::to_string(level)), &data, &error)) << error;
    for (size_t i = 1; i < data.pieces.size(); ++i) {
      const CoursePiece &a = data.pieces[i - 1], &b = data.pieces[i];
      if (!flat.count(a.templateName) || !flat.count(b.templateName)) continue;
      // A booster pad kicks any rigid body that reaches it, so the ball would not cross such a
      // seam at its set speed.
      if (a.templateName == Pieces::Booster || b.templateName == Pieces::Booster) continue;
      ++seams;
      qf::Quaternion rot = qf::Quat::Euler(b.rotation);
      qf::Vector3 dir = rot * qf::Vector3(0, 0, 1);
      // Pieces chain end to start, so the later piece's origin lies on the seam, and a ball
      // resting there has its centre one radius higher.
      float y0 = b.position.y + kBallRadius;
      for (float across : {-0.7f, 0.0f, 0.45f}) {
        qf::Vector3 seam = b.position + rot * qf::Vector3(across, 0, 0);
        qf::GameObject* go = qf::GameObject::Create("Ball");
        go->SetTag("Ball_1");
        go->SetLayer(kBallLayer);
        // Starts 0.6 before the seam, already touching the surface, so there is no drop to settle
        // from.
        go->transform()->SetPosition(seam - dir * 0.6f + qf::Vector3(0, kBallRadius, 0));
        go->AddComponent<qf::SphereCollider>()->radius = kBallRadius;
        auto* rb = go->AddComponent<qf::Rigidbody>();
        rb->collisionDetectionMode = qf::CollisionDetectionMode::Continuous;
        rb->SetVelocity(dir * 3.0f);
        float worst = 0.0f;
        // At 60 frames a second and speed 3 the ball covers about 0.05 a frame, so 25 frames take
        // it from 0.6 before the seam to about 0.65 past it. The first four frames are left out,
        // and heights count within 0.4 of the seam.
        for (int step = 0; step < 25; ++step) {
          lv.engine.RunFrames(1);
          float along = qf::Vec3::Dot(rb->position() - seam, dir);
          if (step > 3 && std::fabs(along) < 0.4f) worst = std::max(worst, std::fabs(rb->position().y - y0));
        }
        EXPECT_LT(worst, 0.001f) << "Track_" << level << " seam " << i << " (" << a.templateName << " -> "
                                 << b.templateName << ") across " << across;
        qf::Destroy(go);
        // Runs a frame so the destroyed ball is gone before the next one is placed.
        lv.engine.RunFrames(1);
      }
    }
  }
  // Guards against a pass with hardly anything tested: if the courses or the filter change, at
  // least nine seams must still be rolled over.
  EXPECT_GT(seams, 8);
}

}  // namespace
