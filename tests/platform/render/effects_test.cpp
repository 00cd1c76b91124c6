// Draw ordering and the CPU side of the effect renderers (no GL needed): trails, cloth,
// particles, lines and blob shadows.
#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/render/render.h"

using namespace qf;

namespace {

// The camera stands at z = -10 and looks along +z, so effects near the origin are about 10 units
// in front of it.
RenderView FrontView() {
  Camera::View v;
  v.position = {0, 0, -10};
  return RenderView::From(v);
}

TEST(DrawListTest, OpaqueFrontToBackBlendedBackToFront) {
  MeshData quad = Primitives::Plane(1, 1);
  // The two Unlit materials differ in alpha alone. The half-transparent one must end up in the
  // blended list and the solid one in the opaque list, so mode by itself does not decide the list.
  Material opaque(Color::White()), glass(Color(1, 1, 1, 0.5f), MaterialMode::Transparent),
      faded(Color(1, 1, 1, 0.5f), MaterialMode::Unlit), solidUnlit(Color::White(), MaterialMode::Unlit);
  DrawList list;
  // Items hold plain pointers to the quad and the materials, so those locals have to outlive the
  // list.
  auto add = [&](const Material& m, float depth, int queue = 0) {
    DrawItem item;
    item.mesh = &quad;
    item.material = &m;
    item.depth = depth;
    item.queue = queue;
    list.Add(item);
  };
  add(opaque, 5);
  add(glass, 2);
  add(opaque, 1);
  add(faded, 9);
  add(solidUnlit, 3);
  add(glass, 1, -100);  // a lower queue draws first whatever its distance
  add(glass, 4);
  // An item without a mesh is dropped by Add; otherwise its depth would show up as a fourth entry
  // among the opaque depths.
  DrawItem noMesh;
  noMesh.material = &opaque;
  list.Add(noMesh);
  list.Sort();
  std::vector<float> opaqueDepths, blendedDepths;
  for (auto& i : list.opaque) opaqueDepths.push_back(i.depth);
  for (auto& i : list.blended) blendedDepths.push_back(i.depth);
  EXPECT_EQ(opaqueDepths, (std::vector<float>{1, 3, 5}));
  // The item at depth 1 leads because of its queue of -100. The rest share queue 0 and run far to
  // near, 9, 4, 2, so that nearer surfaces blend over farther ones.
  EXPECT_EQ(blendedDepths, (std::vector<float>{1, 9, 4, 2}));
  EXPECT_EQ(list.blended[0].queue, -100);
}

TEST(DrawListTest, FrustumDropsWhatIsBehindOrAside) {
  RenderView v = FrontView();
  EXPECT_TRUE(v.SphereVisible({0, 0, 0}, 0.5f));
  EXPECT_FALSE(v.SphereVisible({0, 0, -20}, 0.5f)) << "behind the camera";
  EXPECT_FALSE(v.SphereVisible({50, 0, 0}, 0.5f)) << "far to the side";
  // The centre is outside the view, but a radius of 48 brings the sphere's edge to x = 2, which is
  // inside. Culling must therefore test the radius and not just the centre.
  EXPECT_TRUE(v.SphereVisible({50, 0, 0}, 48.0f)) << "a big sphere reaching into view";
}

// Each kind of effect renderer adds its item for a camera that sees it and nothing (no geometry
// built) for one that looks away from it, or for one that sees only its neighbourhood.
TEST(DrawListTest, EffectsOutOfViewAddNothing) {
  Engine engine;
  Camera::View away;
  away.position = {0, 0, -10};
  away.rotation = Quat::Euler(0, 180, 0);
  Camera::View aside;  // looking ahead past the effects, which stand 40 to the left
  aside.position = {40, 0, -10};
  struct Case {
    const char* name;
    Renderer* renderer;
  };
  std::vector<Case> cases;
  {
    GameObject* go = GameObject::Create("trail");
    auto* t = go->AddComponent<TrailRenderer>();
    // The object moves before each frame so that the trail has distinct points to record, from x =
    // 0 to 0.8. A trail that never moved would have no length to draw.
    for (int i = 0; i < 5; ++i) {
      go->transform()->SetPosition({i * 0.2f, 0, 0});
      engine.RunFrames(1);
    }
    cases.push_back({"trail", t});
  }
  {
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, {1, 0, 0});
    cases.push_back({"line", line});
  }
  {
    auto* burst = GameObject::Create("burst")->AddComponent<ParticleBurst>();
    burst->Emit(20);
    cases.push_back({"particles", burst});
  }
  {
    GameObject* go = GameObject::Create("flag");
    go->transform()->SetPosition({0, 1, 0});
    cases.push_back({"cloth", go->AddComponent<Cloth>()});
  }
  {
    GameObject* go = GameObject::Create("ball");
    go->transform()->SetPosition({0, 0.5f, 0});
    auto* shadow = go->AddComponent<BlobShadow>();
    shadow->followLight = false;
    cases.push_back({"blob shadow", shadow});
  }
  // These frames let the components update before anything is collected, so the in-view count of
  // one does not depend on when each effect was created.
  engine.RunFrames(2);
  for (const Case& c : cases) {
    // A fresh list per call keeps the counts independent, and adding both lists together means the
    // test does not care whether an effect is opaque or blended.
    auto count = [&](const RenderView& v) {
      DrawList list;
      c.renderer->Collect(v, list);
      return list.opaque.size() + list.blended.size();
    };
    EXPECT_EQ(count(FrontView()), 1u) << c.name;
    EXPECT_EQ(count(RenderView::From(away)), 0u) << c.name << " behind the camera";
    EXPECT_EQ(count(RenderView::From(aside)), 0u) << c.name << " beside the view";
  }
}

TEST(RendererTest, MaterialCopiesOnFirstUseSharedMaterialDoesNot) {
  Engine engine;
  auto shared = Material::Make(Color::White());
  auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
  auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  // The first call to material() gives this renderer a private copy, so the black lands there
  // while the shared material, still used by b, stays white.
  a->material()->color = Color::Black();
  EXPECT_EQ(shared->color, Color::White());
  // After the copy, sharedMaterial() returns that same copy. A second call to material() must not
  // clone again, or edits made through the earlier pointer would be lost.
  EXPECT_EQ(a->material(), a->sharedMaterial()) << "the copy stays the renderer's own";
  // sharedMaterial() makes no copy, so this write reaches the material that was passed in.
  b->sharedMaterial()->mainTextureOffset = {0.5f, 0};
  EXPECT_EQ(shared->mainTextureOffset, Vector2(0.5f, 0));
}

TEST(TrailTest, PointsAgeOutClearAndRestartAfterHiding) {
  Engine engine;
  GameObject* go = GameObject::Create("mover");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  for (int i = 0; i < 20; ++i) {
    go->transform()->SetPosition({i * 0.1f, 0, 0});
    engine.RunFrames(1);
  }
  int full = trail->pointCount();
  EXPECT_GT(full, 10);
  // With no movement the old points expire after 0.5 seconds, and at most one may remain at the
  // object's current place.
  engine.RunFrames(40);  // standing still for longer than the trail's time
  EXPECT_LE(trail->pointCount(), 1);

  go->transform()->SetPosition({0, 0, 0});
  engine.RunFrames(1);
  trail->SetEnabled(false);
  // The old points lie near x = 0. If they survived the hiding, the new strip would join them to x
  // = 10 and some vertices would fall below 9.
  go->transform()->SetPosition({10, 0, 0});  // a jump while hidden
  engine.RunFrames(1);
  trail->SetEnabled(true);
  engine.RunFrames(1);
  DrawList list;
  trail->Collect(FrontView(), list);
  for (auto& item : list.blended)
    for (const Vector3& p : item.mesh->positions) EXPECT_GT(p.x, 9.0f) << "no streak back to the old place";

  // With emitting off, moving the object must not add points, so the count stays at one or less.
  // Clear() then empties the trail at once, without needing a frame.
  trail->emitting = false;
  go->transform()->SetPosition({11, 0, 0});
  engine.RunFrames(1);
  EXPECT_LE(trail->pointCount(), 1);
  trail->Clear();
  EXPECT_EQ(trail->pointCount(), 0);
}

TEST(ClothTest, PinnedEdgeHoldsWhileWindBlowsTheFreeEdge) {
  Engine engine;
  GameObject* go = GameObject::Create("flag");
  go->transform()->SetPosition({0, 2, 0});
  auto* cloth = go->AddComponent<Cloth>();
  cloth->width = 1.0f;
  cloth->height = 0.6f;
  cloth->resolution = 10;
  cloth->externalAcceleration = {0, 0, 8};
  cloth->randomAcceleration = {0, 0, 1};
  engine.RunFrames(90);
  // Column 0 is the pinned edge. The loop includes rows() itself because a grid of that many cells
  // has one more line of particles than cells. Height is left unchecked, as it differs from row to
  // row.
  for (int j = 0; j <= cloth->rows(); ++j) {
    Vector3 p = cloth->ParticlePosition(0, j);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
  }
  Vector3 tip = cloth->ParticlePosition(cloth->columns(), cloth->rows());
  // The tip is the corner in the last column, farthest from the pinned edge, so the wind along +z
  // shows most clearly there.
  EXPECT_GT(tip.z, 0.2f) << "blown downwind";
  // The limit is the object's height of 2 plus the sheet's height of 0.6.
  EXPECT_LT(tip.y, 2.6f) << "and sagging under gravity";
  // The sheet keeps its size: no edge stretched far beyond its rest length.
  float rest = 1.0f / cloth->columns();
  // Neighbouring particles in row 0 may be at most 30% beyond their rest spacing. With ten
  // columns, for example, the rest length is 0.1 and the limit 0.13.
  for (int i = 0; i < cloth->columns(); ++i)
    EXPECT_LT(Vec3::Distance(cloth->ParticlePosition(i, 0), cloth->ParticlePosition(i + 1, 0)), rest * 1.3f);
  std::string why;
  // Validate also rejects non-finite positions, so a simulation that diverged would be caught
  // here.
  EXPECT_TRUE(MeshTools::Validate(cloth->mesh(), &why)) << why;
}

TEST(ClothTest, WithoutSimulationTheShapeMovesRigidly) {
  Engine engine;
  GameObject* go = GameObject::Create("flag");
  auto* cloth = go->AddComponent<Cloth>();
  cloth->externalAcceleration = {0, 0, 6};
  engine.RunFrames(30);
  cloth->useSimulation = false;
  // One frame passes after the switch so that the reference position is taken with simulation
  // already off.
  engine.RunFrames(1);
  Vector3 before = cloth->ParticlePosition(cloth->columns(), 0);
  engine.RunFrames(30);
  // The acceleration is still set, so a free corner that stays put shows that it no longer acts on
  // the cloth.
  EXPECT_LT(Vec3::Distance(cloth->ParticlePosition(cloth->columns(), 0), before), 1e-4f) << "frozen in place";
  // The frozen shape must follow its object: moving the transform by 5 along x shifts the free
  // corner by the same amount.
  go->transform()->SetPosition({5, 0, 0});
  engine.RunFrames(1);
  EXPECT_LT(Vec3::Distance(cloth->ParticlePosition(cloth->columns(), 0), before + Vector3(5, 0, 0)), 1e-3f);
}

TEST(ParticleTest, BurstFliesUpFallsAndDies) {
  Engine engine;
  GameObject* go = GameObject::Create("party");
  auto* burst = go->AddComponent<ParticleBurst>();
  burst->lifetime = 1.0f;
  // Lifetimes can reach about 1.2 seconds, so the 1.3 seconds run at the end outlast the
  // longest-lived particle.
  burst->lifetimeJitter = 0.2f;
  burst->Emit(50);
  // A negative count is ignored and takes nothing away from the 50 already alive.
  burst->Emit(-3);
  EXPECT_EQ(burst->aliveCount(), 50);
  engine.RunFrames(10);
  DrawList list;
  burst->Collect(FrontView(), list);
  ASSERT_EQ(list.blended.size(), 1u);
  // A particle is drawn as two triangles, six indices, so 300 indices mean that all 50 are still
  // alive after ten frames.
  EXPECT_EQ(list.blended[0].mesh->indices.size(), 50u * 6);
  float meanY = 0;
  for (const Vector3& p : list.blended[0].mesh->positions) meanY += p.y;
  EXPECT_GT(meanY / list.blended[0].mesh->positions.size(), 0.3f) << "thrown upward";
  engine.RunSeconds(1.3f);
  EXPECT_EQ(burst->aliveCount(), 0);
}

TEST(LineTest, OutOfRangeSetPositionIsIgnored) {
  Engine engine;
  auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(1, {1, 2, 3});
  // Both indices lie outside the two points. Neither call may grow the line or overwrite a point,
  // which the count and point 1 confirm.
  line->SetPosition(5, {9, 9, 9});
  line->SetPosition(-1, {9, 9, 9});
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(1), Vector3(1, 2, 3));
  DrawList list;
  line->Collect(FrontView(), list);
  ASSERT_EQ(list.blended.size() + list.opaque.size(), 1u);
}

TEST(BlobShadowTest, SitsOnTheGroundAndFadesWithHeight) {
  Engine engine;
  GameObject* ball = GameObject::Create("ball");
  auto* shadow = ball->AddComponent<BlobShadow>();
  shadow->groundHeight = 0.5f;
  shadow->followLight = false;
  // Returns the shadow's alpha, or -1 when nothing was drawn, so a negative result below means no
  // shadow and groundY is then left as it was. No frame is run, so Collect must read the object's
  // position directly.
  auto alphaAt = [&](float y, float* groundY) {
    ball->transform()->SetPosition({1, y, 2});
    DrawList list;
    shadow->Collect(FrontView(), list);
    if (list.blended.empty()) return -1.0f;
    *groundY = list.blended[0].mesh->positions[0].y;
    return list.blended[0].mesh->colors[0].a;
  };
  float g = 0;
  // With the ground at 0.5 the three heights tried are 0.5, 2 and 9.5 above it: a strong shadow, a
  // fainter one and none.
  float low = alphaAt(1.0f, &g);
  EXPECT_NEAR(g, 0.5f + shadow->lift, 1e-4f);
  float high = alphaAt(2.5f, &g);
  EXPECT_GT(low, high);
  EXPECT_LT(alphaAt(10.0f, &g), 0.0f) << "too high: no shadow";
  // A probe takes the place of groundHeight. At y = -0.5 the ball is below the flat ground of 0.5
  // but above the probed -1, so the shadow must lie at -1 plus the lift.
  shadow->groundProbe = [](const Vector3&, float* y, Vector3* n) {
    *y = -1.0f;
    *n = {0, 1, 0};
    return true;
  };
  alphaAt(-0.5f, &g);
  EXPECT_NEAR(g, -1.0f + shadow->lift, 1e-4f);
  shadow->groundProbe = [](const Vector3&, float*, Vector3*) { return false; };
  EXPECT_LT(alphaAt(1.0f, &g), 0.0f) << "no ground below: no shadow";
}

}  // namespace
