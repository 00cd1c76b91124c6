// Angle conventions and the stepping helpers.
#include <gtest/gtest.h>

#include "platform/core/core.h"

using namespace qf;

namespace {
// The tolerance bounds each component on its own, not the distance between the points. A mismatch
// is reported at the lines in here, so look at the printed values to tell which call failed.
void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(MathConventions, EulerAxes) {
  ExpectVec(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right());   // yaw turns +Z to +X
  ExpectVec(Quat::Euler(90, 0, 0) * Vec3::Forward(), Vec3::Down());    // pitch turns +Z to -Y
  ExpectVec(Quat::Euler(0, 0, 90) * Vec3::Right(), Vec3::Up());        // roll turns +X to +Y
}

TEST(MathConventions, EulerRoundTrip) {
  // Different angle triples can stand for the same rotation, so the round trip is judged by the
  // angle between the two quaternions, and only the yaw is held to a range, 0 up to but not
  // including 360.
  const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {30, 180, 0}, {0, 0, 0}};
  for (const Vector3& e : cases) {
    Quaternion q = Quat::Euler(e);
    Vector3 back = Quat::ToEuler(q);
    EXPECT_LT(Quat::Angle(q, Quat::Euler(back)), 1e-2f) << e.x << "," << e.y << "," << e.z;
    EXPECT_GE(back.y, 0.0f);
    EXPECT_LT(back.y, 360.0f);
  }
  // A yaw of -90 comes back as -90 + 360 = 270. Near 270 neighbouring floats are already about
  // 3e-5 apart, hence the wider tolerance.
  ExpectVec(Quat::ToEuler(Quat::Euler(0, -90, 0)), {0, 270, 0}, 1e-3f);
}

TEST(MathConventions, LookRotation) {
  ExpectVec(Quat::LookRotation({1, 0, 0}) * Vec3::Forward(), {1, 0, 0});
  ExpectVec(Quat::LookRotation({0, 0, 1}) * Vec3::Up(), {0, 1, 0});
}

TEST(Stepping, Table) {
  struct Case { float got, want; };
  // The angle helpers take the short way round: from 350 to 10 is +20, so half of it gives 360,
  // which LerpAngle leaves unwrapped. A step past the target stops on it, and PingPong(5, 2) folds
  // with period 4: 5 - 4 = 1.
  const Case cases[] = {
      {Mathf::MoveTowards(0, 10, 3), 3},
      {Mathf::MoveTowards(9, 10, 3), 10},
      {Mathf::MoveTowards(5, -5, 20), -5},
      {Mathf::MoveTowardsAngle(350, 10, 5), 355},
      {Mathf::MoveTowardsAngle(350, 10, 50), 10},
      {Mathf::LerpAngle(350, 10, 0.5f), 360},
      {Mathf::Lerp(0, 10, 1.5f), 10},
      {Mathf::Repeat(370, 360), 10},
      {Mathf::Repeat(-10, 360), 350},
      {Mathf::PingPong(3, 2), 1},
      {Mathf::PingPong(5, 2), 1},
      {Mathf::DeltaAngle(10, 350), -20},
      {Mathf::DeltaAngle(350, 10), 20},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_NEAR(cases[i].got, cases[i].want, 1e-4f) << "case " << i;
  // The distance is 5, so a step of 2.5 covers half of (3, 4, 0).
  ExpectVec(Vec3::MoveTowards({0, 0, 0}, {3, 4, 0}, 2.5f), {1.5f, 2.0f, 0});
}

TEST(TransformHierarchy, WorldAndLocal) {
  Engine engine;
  GameObject* parent = GameObject::Create("p");
  parent->transform()->localPosition = {10, 0, 0};
  parent->transform()->localRotation = Quat::Euler(0, 90, 0);
  GameObject* child = GameObject::Create("c", parent->transform());
  child->transform()->localPosition = {0, 0, 1};
  // The parent's yaw turns the child's local +Z offset into world +X, so x is 10 + 1.
  ExpectVec(child->transform()->position(), {11, 0, 0});
  ExpectVec(child->transform()->forward(), {1, 0, 0});
  child->transform()->SetParent(nullptr, true);
  ExpectVec(child->transform()->position(), {11, 0, 0});
  ExpectVec(child->transform()->localPosition, {11, 0, 0});
  // Keeping the world pose under the parent undoes both its offset and its yaw: 11 - 10 leaves (1,
  // 0, 0), which turns back to (0, 0, 1).
  child->transform()->SetParent(parent->transform(), true);
  ExpectVec(child->transform()->localPosition, {0, 0, 1});
  EXPECT_EQ(parent->transform()->Find("c"), child->transform());
}
