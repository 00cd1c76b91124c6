// The small per-piece behaviours: the striker head's per-frame spin, the skywalk's one-off drop,
// the beach-hole swap that stays off in play and does no harm without its template.
#include <gtest/gtest.h>

#include <set>

#include "course/obstacles/course_utilities.h"
#include "platform/core/core.h"

using namespace game;

namespace {

float Yaw(const qf::Transform* t) { return qf::Mathf::DeltaAngle(0.0f, t->localEulerAngles().y); }

TEST(CourseUtilities, StrikerRotationStepsPerFrameWhateverTheFrameTime) {
  // The same number of frames turns the head the same amount at 30 and at 120 frames per
  // second: the step is per frame, so a faster device spins it faster.
  std::set<int> speeds;
  for (uint32_t seed = 0; seed < 64; ++seed) {
    float turned[2];
    int i = 0;
    for (float dt : {1.0f / 30.0f, 1.0f / 120.0f}) {
      qf::Engine engine;
      engine.headlessFrameTime = dt;
      qf::GameObject* go = qf::GameObject::Create("Striker_Head");
      StrikerRotation* s = nullptr;
      qf::BuildBatch([&] {
        s = go->AddComponent<StrikerRotation>();
        s->Seed = seed;
      });
      engine.RunFrames(1);
      ASSERT_GE(s->SpeedRotation, -100);
      ASSERT_LE(s->SpeedRotation, 99);
      speeds.insert(s->SpeedRotation);
      turned[i++] = Yaw(go->transform());
      // One frame: yaw went down by SpeedRotation (as an angle within ±180).
      EXPECT_NEAR(turned[i - 1], qf::Mathf::DeltaAngle(0.0f, -static_cast<float>(s->SpeedRotation)), 1e-2f);
    }
    EXPECT_NEAR(turned[0], turned[1], 1e-3f);
  }
  EXPECT_GT(speeds.size(), 32u);  // the draw spreads across the range
}

TEST(CourseUtilities, DownwardSkywalkDropsOnceAndSwitchesOff) {
  qf::Engine engine;
  qf::GameObject* go = qf::GameObject::Create("Skywalk");
  go->transform()->localPosition = {1.0f, 2.0f, 3.0f};
  Downward_Skywalk* d = nullptr;
  qf::BuildBatch([&] { d = go->AddComponent<Downward_Skywalk>(); });
  engine.RunFrames(5);
  EXPECT_FLOAT_EQ(go->transform()->localPosition.y, 2.0f - 0.001f);
  EXPECT_FLOAT_EQ(go->transform()->localPosition.x, 1.0f);
  EXPECT_FALSE(d->enabled());
}

TEST(CourseUtilities, ReplaceHole5StaysOffInPlayAndKeepsThePieceWithoutItsTemplate) {
  qf::Engine engine;
  qf::GameObject* parent = qf::GameObject::Create("Track");
  qf::GameObject* go = qf::GameObject::Create("Hole_5", parent->transform());
  go->transform()->localPosition = {4.0f, 0.0f, -2.0f};
  Replace_Hole_5* r = nullptr;
  qf::BuildBatch([&] { r = go->AddComponent<Replace_Hole_5>(); });
  engine.RunFrames(3);
  EXPECT_FALSE(r->enabled());
  // A designer switches it on: no such template in our catalogue, so the piece stays.
  r->SetEnabled(true);
  engine.RunFrames(3);
  EXPECT_EQ(r->G, nullptr);
  EXPECT_FALSE(go->isDestroying());
  EXPECT_EQ(parent->transform()->childCount(), 1);
  EXPECT_FALSE(r->enabled());
}

TEST(CourseUtilities, ReplaceHole5SwapsInTheTemplateWhenThereIsOne) {
  qf::Engine engine;
  qf::Resources::Register(Replace_Hole_5::kTemplate, [] { return qf::GameObject::Create("made"); });
  qf::GameObject* parent = qf::GameObject::Create("Track");
  qf::GameObject* go = qf::GameObject::Create("Hole_5", parent->transform());
  go->transform()->localPosition = {4.0f, 0.0f, -2.0f};
  go->transform()->localRotation = qf::Quat::Euler({0.0f, 90.0f, 0.0f});
  Replace_Hole_5* r = nullptr;
  qf::BuildBatch([&] { r = go->AddComponent<Replace_Hole_5>(); });
  engine.RunFrames(1);
  r->SetEnabled(true);
  engine.RunFrames(2);
  ASSERT_EQ(parent->transform()->childCount(), 1);
  qf::Transform* made = parent->transform()->GetChild(0);
  EXPECT_EQ(made->gameObject()->name(), "Hole_5");
  EXPECT_EQ(made->localPosition, qf::Vector3(4.0f, 0.0f, -2.0f));
  EXPECT_EQ(made->localScale, qf::Vector3(2.0f));
  EXPECT_NEAR(Yaw(made), 0.0f, 1e-3f);
}

TEST(CourseUtilities, LookAtCamForwardFacesTheTargetFromTheBall) {
  qf::Engine engine;
  qf::GameObject* ball = qf::GameObject::Create("Ball");
  ball->transform()->SetPosition({2.0f, 0.0f, 0.0f});
  qf::GameObject* ahead = qf::GameObject::Create("Ahead");
  ahead->transform()->SetPosition({2.0f, 0.0f, 10.0f});
  qf::GameObject* go = qf::GameObject::Create("Pointer");
  qf::BuildBatch([&] {
    auto* l = go->AddComponent<LookAtCamForward>();
    l->forwardTarget = ahead->transform();
    l->ballPos = ball->transform();
  });
  engine.RunFrames(2);
  EXPECT_EQ(go->transform()->position(), qf::Vector3(2.0f, 0.0f, 0.0f));
  qf::Vector3 f = go->transform()->forward();
  EXPECT_NEAR(f.z, 1.0f, 1e-4f);
}

}  // namespace
