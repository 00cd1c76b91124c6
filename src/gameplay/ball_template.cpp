/*
 * BuildPlayerBall assembles the ball from code: the root carries the physics and behaviour, while
 * the mesh and shadow are children that follow it. The result isn't playable by itself, since its
 * links to the scene are made later by AssignBallNow. RegisterBallTemplate passes the builder
 * function to Resources, under the name Ball_Container loads.
 */
#include "gameplay/ball_template.h"

#include "course/course_units.h"
#include "gameplay/assign_player_ball.h"
#include "gameplay/ball_fall_control.h"
#include "gameplay/ball_trigger_detect.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sounds.h"
#include "platform/physics/physic_material.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"

namespace game {
using namespace qf;

// Each call makes a new material, so changing one ball's surface leaves other balls alone.
std::shared_ptr<PhysicMaterial> BallMaterial() {
  auto m = std::make_shared<PhysicMaterial>("Ball");
  m->dynamicFriction = 0.4f;
  m->staticFriction = 0.4f;
  m->bounciness = 0.45f;
  m->rollingFriction = 0.045f;
  return m;
}

GameObject* BuildPlayerBall() {
  GameObject* ball = GameObject::Create("Ball_1");
  ball->SetTag("Ball_1");
  ball->SetLayer(kBallLayer);
  auto* rb = ball->AddComponent<Rigidbody>();
  // Mass and both drags come from the shared constants so that the bot's scratch ball can move
  // like this one; a value typed in here would make its trials misleading.
  rb->mass = kBallMass;
  rb->drag = kBallDrag;
  rb->angularDrag = kBallAngularDrag;
  rb->collisionDetectionMode = CollisionDetectionMode::Continuous;
  // AssignBallNow sets this limit and the detection mode again, so a change made only here is
  // overwritten when the ball is wired.
  rb->maxAngularVelocity = 400.0f;
  auto* col = ball->AddComponent<SphereCollider>();
  // Collider, mesh and shadow all derive from kBallRadius, so resizing the ball keeps them in
  // step.
  col->radius = kBallRadius;
  col->sharedMaterial = BallMaterial();

  GameObject* mesh = GameObject::Create("Ball_Mesh", ball->transform());
  mesh->SetLayer(kBallLayer);
  Primitives::GolfBallOptions o;
  o.radius = kBallRadius;
  o.segments = 64;
  o.rings = 48;
  o.dimples = 240;
  mesh->AddComponent<MeshFilter>()->SetMesh(std::make_shared<MeshData>(Primitives::GolfBall(o)));
  auto mat = Material::Make(Color::White());
  mat->specular = 0.6f;
  mat->glossiness = 0.75f;
  mesh->AddComponent<MeshRenderer>()->materials = {mat};

  GameObject* shadow = GameObject::Create("Ball_Shadow", ball->transform());
  auto* blob = shadow->AddComponent<BlobShadow>();
  // Half as wide again as the ball, so that a rim of shadow shows around it from above.
  blob->radius = kBallRadius * 1.5f;
  blob->opacity = 0.5f;

  auto* fall = ball->AddComponent<Ball_Fall_Control>();
  fall->interval = 0.1f;
  fall->Checks = 5;
  auto* fallSound = ball->AddComponent<AudioSource>();
  fallSound->clip = Sounds::Get("fall");
  ball->AddComponent<BallTriggerDetect>();
  // Linking the fall detector here saves AssignBallNow its own lookup.
  ball->AddComponent<AssignPlayerBall>()->BFC = fall;
  return ball;
}

void RegisterBallTemplate() { Resources::Register("Ball_1_Prefab", BuildPlayerBall); }

}  // namespace game
