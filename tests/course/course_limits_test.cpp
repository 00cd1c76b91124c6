// Every value a course file may set, at both ends of its accepted range: the validator accepts
// it, the course builds, and the moving parts play for seconds with balls among them without the
// physics stalling or blowing up (a stall would hold this test past its time limit).
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "course/course_assembly.h"
#include "course/course_file.h"
#include "course/course_units.h"
#include "course/piece_catalog.h"
#include "platform/core/core.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

using namespace game;

namespace {

// A course of every piece that takes values, each value at its lower (or upper) bound.
std::string ExtremeCourse(bool upper) {
  nlohmann::json pieces = nlohmann::json::array();
  pieces.push_back({{"template", Pieces::Start}, {"position", {0, 0, 0}}});
  float z = 4.0f;
  for (const PieceInfo& info : PieceCatalog()) {
    if (info.values.empty()) continue;
    nlohmann::json values = nlohmann::json::object();
    for (const PieceValue& v : info.values) values[v.name] = upper ? v.max : v.min;
    pieces.push_back({{"template", info.name}, {"position", {0, 0, z}}, {"values", values}});
    z += 4.0f * static_cast<float>(info.cells.size());
  }
  pieces.push_back({{"template", Pieces::EndHole}, {"position", {0, 0, z}}});
  nlohmann::json course = {{"format", kCourseFormatName}, {"version", kCourseFormatVersion}, {"name", "Track_900"},
                           {"Level_Details", {{"Max_Hits", 5}, {"Max_Time", 60}}}, {"pieces", pieces},
                           {"path", {{0, 2, 0}, {0, 2, z}}}, {"fall_height", -kMaxFallDepth}};
  return course.dump();
}

TEST(CourseLimits, ExtremeAcceptedValuesPlayWithoutStallingOrBlowingUp) {
  for (bool upper : {false, true}) {
    SCOPED_TRACE(upper ? "upper bounds" : "lower bounds");
    CourseData data;
    std::string error;
    ASSERT_TRUE(ParseCourse(ExtremeCourse(upper), "extremes", &data, &error)) << error;
    qf::Engine engine;
    auto* physics = engine.AddSystem<qf::PhysicsWorld>();
    ASSERT_NE(BuildCourse(data, &error), nullptr) << error;
    std::vector<qf::Rigidbody*> balls;
    for (const CoursePiece& p : data.pieces) {
      qf::GameObject* go = qf::GameObject::Create("Ball");
      go->SetLayer(kBallLayer);
      go->transform()->SetPosition(p.position + qf::Vector3(0.3f, 0.5f, 2.0f));
      go->AddComponent<qf::SphereCollider>()->radius = kBallRadius;
      auto* rb = go->AddComponent<qf::Rigidbody>();
      rb->collisionDetectionMode = qf::CollisionDetectionMode::Continuous;
      rb->SetVelocity({0.5f, 0.0f, 3.0f});
      balls.push_back(rb);
    }
    const long long before = physics->stats().steps;
    engine.RunSeconds(4.0f);
    EXPECT_EQ(physics->stats().steps - before, 200);
    for (qf::Rigidbody* rb : balls) {
      qf::Vector3 p = rb->position();
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << p.x << " " << p.y << " " << p.z;
    }
  }
}

}  // namespace
