// Spline queries (point, orientation, closest point), parameter wrapping and the mover.
#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/spline/spline.h"
#include "platform/spline/spline_animator.h"

using namespace qf;

namespace {

// Adds the Spline first and its nodes afterwards as children, so the curve has to pick them up
// after it was created. The names "000", "001" and so on sort in node order for up to ten nodes.
Spline* MakeSpline(const std::vector<Vector3>& nodes) {
  GameObject* root = GameObject::Create("path");
  auto* s = root->AddComponent<Spline>();
  for (size_t i = 0; i < nodes.size(); ++i) {
    GameObject* n = GameObject::Create("00" + std::to_string(i), root->transform());
    n->transform()->SetPosition(nodes[i]);
    n->AddComponent<SplineControlNode>();
  }
  return s;
}

void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Spline, EndsAndNodesLieOnTheCurve) {
  Engine engine;
  // Uneven and bent, so the ends and the inner node are tested on a real curve and not on a
  // straight line.
  Spline* s = MakeSpline({{0, 0, 0}, {0, 0, 4}, {4, 1, 8}, {8, 1, 8}});
  ExpectNear(s->GetPoint(0.0f), {0, 0, 0}, 1e-4f);
  ExpectNear(s->GetPoint(1.0f), {8, 1, 8}, 1e-4f);
  // Out-of-range parameters clamp to the ends.
  ExpectNear(s->GetPoint(-0.5f), {0, 0, 0}, 1e-4f);
  ExpectNear(s->GetPoint(1.5f), {8, 1, 8}, 1e-4f);
  // An inner node is on the curve: its closest point is the node itself.
  ExpectNear(s->GetClosestPoint({0, 0, 4}), {0, 0, 4}, 0.02f);
}

TEST(Spline, ParameterFollowsArcLengthOnUnevenNodes) {
  Engine engine;
  // Collinear nodes, unevenly spaced: the midpoint of the length is z = 5, not node 1 (z = 1).
  Spline* s = MakeSpline({{0, 0, 0}, {0, 0, 1}, {0, 0, 10}});
  EXPECT_NEAR(s->length(), 10.0f, 0.01f);
  ExpectNear(s->GetPoint(0.5f), {0, 0, 5}, 0.05f);
  // A quarter of the length 10 is z = 2.5, which already lies in the second segment because the
  // first is only 1 long.
  ExpectNear(s->GetPoint(0.25f), {0, 0, 2.5f}, 0.05f);
}

TEST(Spline, OrientationLooksAlongTheTravel) {
  Engine engine;
  Spline* s = MakeSpline({{0, 0, 0}, {10, 0, 0}});
  // Turning the local forward axis (0, 0, 1) must give the direction of travel, +x here. The up
  // axis must stay upright, so the path adds no roll.
  Vector3 f = s->GetOrientation(0.5f) * Vector3(0, 0, 1);
  ExpectNear(f, {1, 0, 0}, 1e-3f);
  Vector3 up = s->GetOrientation(0.5f) * Vector3(0, 1, 0);
  ExpectNear(up, {0, 1, 0}, 1e-3f);
}

TEST(Spline, ClosestParamOfPointsBesideTheCurve) {
  Engine engine;
  Spline* s = MakeSpline({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}});
  // On a straight path of length 10 the parameter is z / 10, whatever the sideways offset: z = 2
  // gives 0.2 and z = 7.5 gives 0.75. Points beyond either end give 0 or 1.
  struct Case {
    Vector3 p;
    float t;
  } cases[] = {{{3, 0, 2}, 0.2f}, {{-1, 2, 7.5f}, 0.75f}, {{0, 0, -4}, 0.0f}, {{0, 0, 30}, 1.0f}};
  for (const Case& c : cases) EXPECT_NEAR(s->GetClosestParam(c.p), c.t, 0.01f) << c.p.z;
}

TEST(Spline, NodesThatMoveMoveTheCurve) {
  Engine engine;
  Spline* s = MakeSpline({{0, 0, 0}, {0, 0, 4}});
  // Moves a node after the spline was built. A curve that kept its old positions would still end
  // at z = 4.
  s->transform()->GetChild(1)->SetPosition({0, 0, 8});
  ExpectNear(s->GetPoint(1.0f), {0, 0, 8}, 1e-4f);
}

TEST(WrapSplineParameter, Modes) {
  // Default behaves like Loop. PingPong runs back after 1, so 1.25 gives 2 - 1.25 = 0.75, and 2.25
  // is on the way forward again at 0.25. The mode value 3 passes the parameter through unchanged.
  struct Case {
    SplineWrapMode mode;
    float v, expect;
  } cases[] = {
      {SplineWrapMode::Default, 1.25f, 0.25f}, {SplineWrapMode::Loop, 2.5f, 0.5f},    {SplineWrapMode::Loop, -0.25f, 0.75f},
      {SplineWrapMode::Clamp, 1.25f, 1.0f},    {SplineWrapMode::Once, -0.5f, 0.0f},   {SplineWrapMode::ClampForever, 3.0f, 1.0f},
      {SplineWrapMode::PingPong, 1.25f, 0.75f}, {SplineWrapMode::PingPong, 2.25f, 0.25f},
      {static_cast<SplineWrapMode>(3), 1.7f, 1.7f},
  };
  for (const Case& c : cases) EXPECT_NEAR(WrapSplineParameter(c.v, c.mode), c.expect, 1e-5f) << c.v;
}

TEST(SplineAnimator, AdvancesOnPhysicsStepsAndClampsAtTheEnd) {
  Engine engine;
  Spline* s = MakeSpline({{0, 0, 0}, {0, 0, 10}});
  GameObject* rider = GameObject::Create("rider");
  auto* a = rider->AddComponent<SplineAnimator>();
  a->spline = s;
  // Speed is in curve parameter per second, not units: one second at 0.5 covers half the path, z =
  // 5.
  a->speed = 0.5f;
  engine.RunSeconds(1.0f);  // 50 fixed steps of 0.02 s
  // One step adds 0.5 * 0.02 = 0.01, so the tolerance of 0.011 allows for one step more or less.
  EXPECT_NEAR(a->passedTime, 0.5f, 0.011f);
  EXPECT_NEAR(rider->transform()->position().z, 10.0f * a->passedTime, 0.05f);
  // Three seconds in all would bring the parameter to 1.5, well past the end at 1.
  engine.RunSeconds(2.0f);
  EXPECT_NEAR(rider->transform()->position().z, 10.0f, 1e-3f);  // clamp: stays at the end
}

}  // namespace
