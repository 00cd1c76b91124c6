// Ball-affecting devices with real physics: the booster's one kick and rest, the portal's kept
// velocity, the glass pane's break speed.
#include <gtest/gtest.h>

#include "course/devices/booster.h"
#include "course/devices/breaking_glass.h"
#include "course/devices/portal_script.h"
#include "course/piece_catalog.h"
#include "course/piece_parts.h"
#include "platform/core/core.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

using namespace game;

namespace {

struct World {
  qf::Engine engine;
  World() {
    engine.AddSystem<qf::PhysicsWorld>();
    RegisterPieceTemplates();
  }
};

qf::Rigidbody* Ball(const qf::Vector3& at, const qf::Vector3& v, const char* tag = "Ball_1") {
  qf::GameObject* go = qf::GameObject::Create("Ball");
  go->SetTag(tag);
  go->transform()->SetPosition(at);
  auto* c = go->AddComponent<qf::SphereCollider>();
  c->radius = 0.1f;
  auto* rb = go->AddComponent<qf::Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity(v);
  return rb;
}

TEST(Booster, KicksAnyBodyOnceThenRestsThreeSeconds) {
  World w;
  qf::GameObject* piece = qf::Instantiate(qf::Resources::Load(Pieces::Booster), {0, 0, 0}, qf::Quat::Euler(0, 90, 0));
  auto* pad = piece->GetComponentInChildren<Booster>();
  ASSERT_NE(pad, nullptr);
  // Not the player's ball: any rigid body is kicked. The pad faces +X (piece turned right).
  qf::Rigidbody* a = Ball(piece->transform()->TransformPoint({0, 0.15f, 1.2f}), {1, 0, 0}, "Untagged");
  w.engine.RunSeconds(0.3f);
  EXPECT_FALSE(pad->IsActive);
  EXPECT_NEAR(a->velocity().x, 1.0f + 5.0f, 0.05f);
  // A second body over the pad within 3 s is not kicked.
  qf::Rigidbody* b = Ball(piece->transform()->TransformPoint({0, 0.15f, 1.2f}), {1, 0, 0});
  w.engine.RunSeconds(0.5f);
  EXPECT_NEAR(b->velocity().x, 1.0f, 0.05f);
  w.engine.RunSeconds(2.4f);
  EXPECT_TRUE(pad->IsActive);
}

TEST(Portal, KeepsSpeedAndDirection) {
  World w;
  qf::GameObject* piece = qf::Instantiate(qf::Resources::Load(Pieces::Portal));
  auto* portal = piece->GetComponentInChildren<Portal_Script>();
  ASSERT_NE(portal, nullptr);
  qf::Vector3 v(0.3f, 0, 9.0f);
  qf::Rigidbody* ball = Ball({0, 0.3f, 1.2f}, v);
  w.engine.RunSeconds(0.12f);
  // Through the entry at z = 2, out at the exit (z = 6) and moving on unchanged.
  EXPECT_GT(ball->position().z, 6.0f);
  EXPECT_LT(ball->position().z, 6.0f + 0.12f * 9.0f);
  EXPECT_NEAR(ball->velocity().z, v.z, 1e-3f);
  EXPECT_NEAR(ball->velocity().x, v.x, 1e-3f);
}

TEST(BreakingGlass, HoldsAtSixAndShattersJustAbove) {
  World w;
  struct Case {
    float speed;
    bool shatters;
  } cases[] = {{6.0f, false}, {6.01f, true}, {2.0f, false}};
  for (const Case& c : cases) {
    qf::GameObject* piece = qf::Instantiate(qf::Resources::Load(Pieces::Glass));
    auto* glass = piece->GetComponentInChildren<BreakingGlass>();
    ASSERT_NE(glass, nullptr);
    w.engine.RunFrames(1);
    glass->Hit(c.speed, 0.1f);
    EXPECT_EQ(glass->WholeGlass->activeSelf(), !c.shatters) << c.speed;
    EXPECT_EQ(glass->ShatteredGlass->activeSelf(), c.shatters) << c.speed;
    qf::Destroy(piece);
    w.engine.RunFrames(1);
  }
}

TEST(BreakingGlass, ARealHitDecidesByTheBallsSpeed) {
  struct Case {
    float speed;
    bool shatters;
  } cases[] = {{3.0f, false}, {9.0f, true}};
  for (const Case& c : cases) {
    World w;
    qf::GameObject* piece = qf::Instantiate(qf::Resources::Load(Pieces::Glass));
    auto* glass = piece->GetComponentInChildren<BreakingGlass>();
    qf::Rigidbody* ball = Ball({0, 0.35f, 1.5f}, {0, 0, c.speed});
    w.engine.RunSeconds(0.3f);
    EXPECT_EQ(glass->ShatteredGlass->activeSelf(), c.shatters) << c.speed;
    // The hit itself bounces the ball; once the pane is gone, the next ball rolls through.
    EXPECT_LT(ball->position().z, 2.0f) << c.speed;
    qf::Rigidbody* next = Ball({0.5f, 0.35f, 1.5f}, {0, 0, 3.0f});
    w.engine.RunSeconds(0.4f);
    EXPECT_EQ(next->position().z > 2.0f, c.shatters) << c.speed;
  }
}

}  // namespace
