// Test helpers for single pieces in a real level: a short course around one piece, loaded the
// way a level loads it (Enable_Track, welded world collider), and a ball set rolling on it.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "course/course_assembly.h"
#include "course/course_file.h"
#include "course/course_units.h"
#include "course/enable_track.h"
#include "course/piece_catalog.h"
#include "gameplay/ball_template.h"
#include "platform/core/core.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/prefs/player_prefs.h"

namespace game::testing {

// Start block, a straight, the piece, a straight and the cup (an end piece closes the course
// itself), each placed on the anchor of the one before.
inline CourseData CourseAround(const PieceInfo& piece) {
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

// The course as level 1 of a fresh engine, loaded and welded by Enable_Track.
struct PieceLevel {
  qf::Engine engine;
  qf::PhysicsWorld* physics = nullptr;
  Enable_Track* track = nullptr;
  CourseData course;

  explicit PieceLevel(const CourseData& c) : course(c) {
    physics = engine.AddSystem<qf::PhysicsWorld>();
    // Physics checks of pieces: a memory store keeps them off any data folder.
    qf::PlayerPrefs::UseMemoryStore();
    qf::PlayerPrefs::SetInt("Selected_Level", 1);
    CourseData copy = c;
    copy.name = "Track_1";
    qf::Resources::Register(copy.name, [copy] { return BuildCourse(copy); });
    qf::BuildBatch([&] { track = qf::GameObject::Create("Level")->AddComponent<Enable_Track>(); });
  }
  // The pose of the piece under test (the third of CourseAround's chain).
  const CoursePiece& piece(size_t index = 2) const { return course.pieces[index]; }
  // A point given in the frame of piece `index`.
  qf::Vector3 At(const qf::Vector3& local, size_t index = 2) const {
    return piece(index).position + qf::Quat::Euler(piece(index).rotation) * local;
  }
  qf::Vector3 Dir(const qf::Vector3& local, size_t index = 2) const { return qf::Quat::Euler(piece(index).rotation) * local; }

  // A ball with the player's ball's body and surface at `centre`, rolling (not sliding) at
  // `velocity`; or, with `sliding`, a plain ball set moving without spin.
  qf::Rigidbody* Ball(const qf::Vector3& centre, const qf::Vector3& velocity, bool sliding = false) {
    qf::GameObject* go = qf::GameObject::Create("Ball");
    go->SetTag("Ball_1");
    go->SetLayer(kBallLayer);
    go->transform()->SetPosition(centre);
    go->AddComponent<qf::SphereCollider>()->radius = kBallRadius;
    auto* rb = go->AddComponent<qf::Rigidbody>();
    rb->collisionDetectionMode = qf::CollisionDetectionMode::Continuous;
    rb->SetVelocity(velocity);
    if (!sliding) {
      rb->mass = kBallMass;
      rb->drag = kBallDrag;
      rb->angularDrag = kBallAngularDrag;
      rb->maxAngularVelocity = 400.0f;
      go->GetComponent<qf::SphereCollider>()->sharedMaterial = BallMaterial();
      rb->SetAngularVelocity(qf::Vec3::Cross(velocity, qf::Vector3(0, 1, 0)) / kBallRadius);
    }
    return rb;
  }
};

}  // namespace game::testing
