// Course files: any bytes give a course or one error line; an accepted course builds and plays a
// second of game time with a ball on it (no overflow, no stall, no leak from any accepted value).
#include <cstdint>

#include "course/course_assembly.h"
#include "course/course_file.h"
#include "course/course_units.h"
#include "platform/core/core.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  game::CourseData course;
  std::string error;
  if (!game::ParseCourse(fuzz::Text(data, size), "fuzz.json", &course, &error)) {
    fuzz::Require(!error.empty(), "a refused course says why");
    return 0;
  }
  qf::Engine engine;
  engine.AddSystem<qf::PhysicsWorld>();
  qf::GameObject* root = game::BuildCourse(course, &error);
  fuzz::Require(root != nullptr, "an accepted course builds");
  qf::GameObject* ball = qf::GameObject::Create("Ball");
  ball->SetLayer(game::kBallLayer);
  ball->transform()->SetPosition(course.pieces.front().position + qf::Vector3(0.0f, 0.3f, 1.0f));
  ball->AddComponent<qf::SphereCollider>()->radius = game::kBallRadius;
  auto* rb = ball->AddComponent<qf::Rigidbody>();
  rb->collisionDetectionMode = qf::CollisionDetectionMode::Continuous;
  rb->SetVelocity({0.0f, 0.0f, 4.0f});
  engine.RunFrames(60);
  return 0;
}
