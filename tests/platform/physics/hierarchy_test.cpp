// Changes made to a collider or above it (its shape fields, a parent's or grandparent's local
// fields, the hierarchy, a layer, a collider or body added or removed) reach the world at the next
// step, after steps in which nothing changed and the world had no reason to look again.
#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include "tests/platform/physics/physics_fixture.h"

namespace qf::test {
namespace {

struct Hierarchy {
  GameObject* grandparent;
  GameObject* parent;
  GameObject* box;  // a static box collider 2 units along +X from the grandparent
  GameObject* other;
};

struct ChangeCase {
  const char* name;
  std::function<void(Hierarchy&)> change;
  // A ray cast after the change, the distance it must hit at, and a mask for it.
  Vector3 from;
  Vector3 direction;
  float distance;
  int mask = kAllLayers;
  // The object it must hit (null: nothing) and whether it sees triggers.
  GameObject* Hierarchy::*hits = &Hierarchy::box;
  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
};

BoxCollider* BoxOf(Hierarchy& h) { return h.box->GetComponent<BoxCollider>(); }

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class HierarchyChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(HierarchyChangeTest, ReachesTheWorldAtTheNextStep) {
  const ChangeCase& c = GetParam();
  PhysicsScene s;
  Hierarchy h;
  h.grandparent = GameObject::Create("Grandparent");
  h.parent = GameObject::Create("Parent", h.grandparent->transform());
  h.box = MakeBox("Box", {0.0f, 0.0f, 0.0f}, {0.2f, 1.0f, 1.0f});
  h.box->transform()->SetParent(h.parent->transform(), false);
  h.box->transform()->localPosition = Vector3(2.0f, 0.0f, 0.0f);
  h.other = GameObject::Create("Other");
  h.other->transform()->localPosition = Vector3(0.0f, 0.0f, 5.0f);
  s.Steps(3);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 10.0f));
  ASSERT_NEAR(hit.distance, 1.9f, 1e-3f);

  c.change(h);
  s.Steps(1);
  const bool any = Physics::Raycast(c.from, c.direction, hit, 10.0f, c.mask, c.triggers);
  if (!c.hits) {
    EXPECT_FALSE(any) << c.name << ": hit " << hit.collider->gameObject()->name();
    return;
  }
  ASSERT_TRUE(any) << c.name;
  EXPECT_EQ(hit.collider->gameObject(), h.*c.hits) << c.name;
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
}

const Quaternion kQuarterTurnY = Quat::Euler(0.0f, 90.0f, 0.0f);

INSTANTIATE_TEST_SUITE_P(
    Changes, HierarchyChangeTest,
    ::testing::Values(
        ChangeCase{"grandparent moved", [](Hierarchy& h) { h.grandparent->transform()->localPosition = Vector3(0, 0, 3); },
                   {0, 0, 3}, {1, 0, 0}, 1.9f},
        ChangeCase{"grandparent scaled", [](Hierarchy& h) { h.grandparent->transform()->localScale = Vector3(2.0f); },
                   {0, 0, 0}, {1, 0, 0}, 3.8f},
        ChangeCase{"parent turned", [](Hierarchy& h) { h.parent->transform()->localRotation = kQuarterTurnY; },
                   {0, 0, 0}, kQuarterTurnY * Vector3(1, 0, 0), 1.9f},
        ChangeCase{"box given another parent", [](Hierarchy& h) { h.box->transform()->SetParent(h.other->transform(), false); },
                   {0, 0, 5}, {1, 0, 0}, 1.9f},
        ChangeCase{"box's layer changed", [](Hierarchy& h) { h.box->SetLayer(14); }, {0, 0, 0}, {1, 0, 0}, 1.9f, 1 << 14},
        ChangeCase{"box scaled", [](Hierarchy& h) { h.box->transform()->localScale = Vector3(3.0f, 1.0f, 1.0f); },
                   {0, 0, 0}, {1, 0, 0}, 1.7f},
        ChangeCase{"box's size changed", [](Hierarchy& h) { BoxOf(h)->size = Vector3(0.6f, 1.0f, 1.0f); },
                   {0, 0, 0}, {1, 0, 0}, 1.7f},
        ChangeCase{"box's centre changed", [](Hierarchy& h) { BoxOf(h)->center = Vector3(-0.5f, 0.0f, 0.0f); },
                   {0, 0, 0}, {1, 0, 0}, 1.4f},
        ChangeCase{"box made a trigger", [](Hierarchy& h) { BoxOf(h)->isTrigger = true; },
                   {0, 0, 0}, {1, 0, 0}, 0.0f, kAllLayers, nullptr, QueryTriggerInteraction::Ignore},
        ChangeCase{"box's collider removed", [](Hierarchy& h) { Destroy(BoxOf(h)); },
                   {0, 0, 0}, {1, 0, 0}, 0.0f, kAllLayers, nullptr},
        ChangeCase{"collider added to the parent",
                   [](Hierarchy& h) {
                     auto* bc = h.parent->AddComponent<BoxCollider>();
                     bc->center = Vector3(1.0f, 0.0f, 0.0f);
                     bc->size = Vector3(0.2f, 1.0f, 1.0f);
                   },
                   {0, 0, 0}, {1, 0, 0}, 0.9f, kAllLayers, &Hierarchy::parent}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) {
      std::string n;
      for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
      return n;
    });

TEST(HierarchyTest, ABodyFoundHigherUpOwnsTheColliderFromTheNextStep) {
  PhysicsScene s;
  GameObject* top = GameObject::Create("Top");
  GameObject* box = MakeBox("Box", {2.0f, 0.0f, 0.0f}, {0.2f, 1.0f, 1.0f});
  box->transform()->SetParent(top->transform(), true);
  s.Steps(3);
  EXPECT_EQ(box->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  Rigidbody* rb = nullptr;
  BuildBatch([&] { rb = top->AddComponent<Rigidbody>(); rb->SetKinematic(true); });
  s.Steps(1);
  EXPECT_EQ(box->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
  EXPECT_EQ(s.world->stats().staticColliders, 0);
  rb->SetEnabled(false);
  s.Steps(1);
  EXPECT_EQ(box->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  EXPECT_EQ(s.world->stats().staticColliders, 1);
}

// A child collider of a kinematic body that turns every step: the body carries it, and moving the
// child on the body moves it relative to the body.
TEST(HierarchyTest, ChildOfATurningBodyFollowsItAndItsOwnChanges) {
  PhysicsScene s;
  GameObject* rotor = GameObject::Create("Rotor");
  GameObject* arm = nullptr;
  BuildBatch([&] {
    rotor->AddComponent<Rigidbody>()->SetKinematic(true);
    arm = GameObject::Create("Arm", rotor->transform());
    arm->transform()->localPosition = Vector3(2.0f, 0.0f, 0.0f);
    arm->AddComponent<BoxCollider>()->size = Vector3(0.2f, 1.0f, 1.0f);
  });
  auto* collider = arm->GetComponent<BoxCollider>();
  for (int step = 1; step <= 6; ++step) {
    rotor->transform()->localRotation = Quat::Euler(0.0f, 15.0f * step, 0.0f);
    if (step == 4) arm->transform()->localPosition = Vector3(3.0f, 0.0f, 0.0f);
    s.Steps(1);
    float reach = step >= 4 ? 3.0f : 2.0f;
    Vector3 expected = rotor->transform()->localRotation * Vector3(reach, 0.0f, 0.0f);
    Vector3 centre = collider->bounds().center;
    EXPECT_NEAR(centre.x, expected.x, 1e-3f) << "step " << step;
    EXPECT_NEAR(centre.z, expected.z, 1e-3f) << "step " << step;
  }
}

}  // namespace
}  // namespace qf::test
