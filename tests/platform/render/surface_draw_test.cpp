// Surfaces on the GPU: every kind of material under every fog mode shows what it should (each
// combination is a shader program of its own), and copies of one mesh drawn together look
// exactly like the same objects drawn one by one. Skips where no GL context can be made.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/platform/render/render_test_util.h"

using namespace qf;
using qf::test::HeadlessRenderer;

namespace {

std::string Describe(const Color& c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", c.r, c.g, c.b);
  return buf;
}

// Puts the camera 5 units in front of the origin on the -z side. The solid clear gives each frame
// a known backdrop, which the fog checks compare against.
GameObject* AddCamera(Color background) {
  GameObject* cam = GameObject::Create("cam");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 0, -5});
  auto* c = cam->AddComponent<Camera>();
  c->clearFlags = CameraClearFlags::SolidColor;
  c->backgroundColor = background;
  return cam;
}

// Mesh and material are handed over as shared pointers, so several boxes can hold the very same
// ones. DrawRow relies on this to get its copies drawn together.
GameObject* AddBox(const std::shared_ptr<MeshData>& mesh, std::shared_ptr<Material> mat, Vector3 at) {
  GameObject* go = GameObject::Create("box");
  go->transform()->SetPosition(at);
  go->AddComponent<MeshFilter>()->mesh = mesh;
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
  return go;
}

// The density matters to the two exponential modes. The linear cases pass 0 and get their range
// from SetFogDistances instead.
struct FogCase {
  bool on;
  FogMode mode;
  float density;
};

TEST(SurfaceDrawTest, EveryKindOfSurfaceShowsItsTermsUnderEveryFog) {
  HeadlessRenderer r(96, 64);
  QF_REQUIRE_GL(r);
  const Color background = Color::Hex(0x202020), fogColor = Color::Hex(0x80C0FF);
  AddCamera(background);
  GameObject* sun = GameObject::Create("sun");
  sun->AddComponent<Light>();
  sun->transform()->SetEulerAngles({30, 20, 0});

  auto box = std::make_shared<MeshData>(Primitives::Box());
  auto blueBox = std::make_shared<MeshData>(Primitives::Box());
  // One colour per vertex, as many as there are positions. On a white material the box must come
  // out pure blue, so red near 0 shows that the vertex colours were used.
  blueBox->colors.assign(blueBox->positions.size(), Color::Hex(0x0000FF));
  auto make = [](Color c, MaterialMode m, float specular = 0.25f, Color emission = Color::Black()) {
    auto mat = Material::Make(c, m);
    mat->specular = specular;
    mat->emission = emission;
    return mat;
  };
  // What each surface must show at its centre without fog; the fogged cases follow from it.
  struct Kind {
    const char* name;
    std::shared_ptr<Material> material;
    bool vertexColours;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    bool (*looks)(const Color&);
  };
  // The limits follow from blending over the background, 0x20 / 255 = 0.125. Blue at alpha 0.9
  // gives 0.9 + 0.1 * 0.125 = 0.91, above 0.85, and red gives about 0.01. White at 0.5 gives about
  // 0.56. Additive red saturates at 1, while green stays at the background's 0.125, below 0.2.
  const Kind kinds[] = {
      {"unlit red", make(Color::Hex(0xFF0000), MaterialMode::Unlit), false,
       [](const Color& c) { return c.r > 0.99f && c.g < 0.01f && c.b < 0.01f; }},
      {"lit grey, no highlight", make(Color::Hex(0x808080), MaterialMode::Opaque, 0.0f), false,
       [](const Color& c) { return c.r > 0.3f && std::abs(c.r - c.b) < 0.06f; }},
      {"lit grey with a highlight", make(Color::Hex(0x808080), MaterialMode::Opaque, 1.0f), false,
       [](const Color& c) { return c.r > 0.3f && std::abs(c.r - c.b) < 0.06f; }},
      {"emission on black", make(Color::Black(), MaterialMode::Opaque, 0.0f, Color::Hex(0x00FF00)), false,
       [](const Color& c) { return c.g > 0.9f && c.r < 0.1f; }},
      {"vertex colours", make(Color::White(), MaterialMode::Unlit), true,
       [](const Color& c) { return c.b > 0.99f && c.r < 0.01f; }},
      {"blended vertex colours", make(Color(1, 1, 1, 0.9f), MaterialMode::Unlit), true,
       [](const Color& c) { return c.b > 0.85f && c.r < 0.1f; }},
      {"see-through white", make(Color(1, 1, 1, 0.5f), MaterialMode::SeeThrough), false,
       [](const Color& c) { return c.r > 0.3f && c.r < 0.99f; }},
      {"additive red", make(Color(1, 0, 0, 1), MaterialMode::Additive), false,
       [](const Color& c) { return c.r > 0.9f && c.g < 0.2f; }},
  };
  // Fog off and distant linear fog must give the same picture. At density 5 and a distance near 5,
  // exponential fog leaves about exp(-25) of the surface, which is nothing at 8 bits per channel.
  const FogCase fogs[] = {{false, FogMode::Linear, 0}, {true, FogMode::Linear, 0},
                          {true, FogMode::Exponential, 5.0f}, {true, FogMode::ExponentialSquared, 5.0f}};
  for (const FogCase& fog : fogs) {
    for (const Kind& k : kinds) {
      SCOPED_TRACE(std::string(k.name) + ", fog " + (fog.on ? std::to_string(static_cast<int>(fog.mode)) : "off"));
      // Fog settings are global, so each pass sets all of them, even with fog off. Otherwise a
      // case would inherit values from the one before it.
      RenderSettings::SetFog(fog.on);
      RenderSettings::SetFogMode(fog.mode);
      RenderSettings::SetFogDensity(fog.density);
      RenderSettings::SetFogColor(fogColor);
      // Linear fog from 100 to 200: a box 5 away is untouched. The dense exponential fogs hide it.
      RenderSettings::SetFogDistances(100, 200);
      GameObject* go = AddBox(k.vertexColours ? blueBox : box, k.material, {0, 0, 0});
      r.engine->RunFrames(1);
      // Exactly one draw also shows that the box of the previous combination is gone.
      EXPECT_EQ(r.system->stats().drawCalls, 1);
      // The centre of the 96 x 64 picture, where the box at the origin lies.
      Color c = r.Read().At(48, 32);
      const bool hidden = fog.on && fog.mode != FogMode::Linear;
      // Additive is tested before blended() so that it gets its own expectation whatever blended()
      // reports for it.
      if (!hidden) {
        EXPECT_TRUE(k.looks(c)) << Describe(c);
      } else if (k.material->mode == MaterialMode::Additive) {
        // Fog fades the added light to nothing instead of adding its own colour, so the
        // background's red of 0.125 must remain.
        EXPECT_NEAR(c.r, background.r, 0.02f) << "fog takes what an additive surface adds " << Describe(c);
      } else if (k.material->blended()) {
        // The surface turns into fog colour but keeps its alpha. At 0.5 the blue is 0.5 * 1 + 0.5
        // * 0.125 = 0.56 and the red 0.5 * 0.5 + 0.5 * 0.125 = 0.31, so blue stays ahead of red.
        EXPECT_GT(c.b, background.b + 0.2f) << "half fog colour over the background " << Describe(c);
        EXPECT_LT(c.r, c.b) << Describe(c);
      } else {
        // An opaque surface ends up as the fog colour itself, about 0.5 red and 1.0 blue.
        EXPECT_NEAR(c.r, fogColor.r, 0.01f) << Describe(c);
        EXPECT_NEAR(c.b, fogColor.b, 0.01f) << Describe(c);
      }
      // The extra frame lets the engine carry out the removal before the next box is added, which
      // the draw count of 1 depends on.
      Destroy(go);
      r.engine->RunFrames(1);
    }
  }
  // Puts the global fog settings back so that they don't leak into other tests.
  RenderSettings::Reset();
}

// Five boxes, turned and stretched differently, lit and fogged; once sharing one mesh and one
// material (one instanced draw) and once each with a mesh of its own (five draws).
HeadlessRenderer::Frame DrawRow(bool shareMesh, int* drawCalls, int* instanced) {
  // Each call has a renderer and scene of its own, so the two pictures share no state. The frame
  // is returned by value and outlives the renderer.
  HeadlessRenderer r(160, 96);
  // An empty frame tells the caller that there is no GL context. The two counters are left
  // unwritten in that case.
  if (!r.hasGL()) return {};
  AddCamera(Color::Hex(0x102030));
  GameObject* sun = GameObject::Create("sun");
  sun->AddComponent<Light>();
  sun->transform()->SetEulerAngles({40, -30, 0});
  RenderSettings::SetFog(true);
  // The boxes stand about 5 to 9 units from the camera, so the fog share runs from (5 - 2) / 10 =
  // 0.3 to 0.7. Each copy needs its own fog amount, also within one instanced draw.
  RenderSettings::SetFogDistances(2, 12);
  auto mat = Material::Make(Color::Hex(0xC08040));
  mat->specular = 1.0f;
  auto shared = std::make_shared<MeshData>(Primitives::Box());
  for (int i = 0; i < 5; ++i) {
    // A new MeshData has equal contents but a different identity, which is enough to keep the
    // boxes from being drawn together.
    GameObject* go = AddBox(shareMesh ? shared : std::make_shared<MeshData>(Primitives::Box()), mat,
                            {-2.4f + 1.2f * i, 0.3f * (i % 2), 1.0f * i});
    go->transform()->SetEulerAngles({15.0f * i, 25.0f * i, 5.0f});
    // The scale goes from (0.5, 0.8, 1.2) for the first box to (0.9, 0.8, 0.4) for the last.
    // Uneven scale together with rotation makes a mistake in the per-copy normals show up in the
    // lighting.
    go->transform()->localScale = Vector3(0.5f + 0.1f * i, 0.8f, 0.4f + 0.2f * (4 - i));
  }
  r.engine->RunFrames(1);
  *drawCalls = r.system->stats().drawCalls;
  *instanced = r.system->stats().instancedCopies;
  // The frame is already drawn, so resetting the fog here doesn't change the pixels read next.
  RenderSettings::Reset();
  return r.Read();
}

TEST(SurfaceDrawTest, InstancedCopiesLookExactlyLikeSingleDraws) {
  int batchedCalls = 0, batchedCopies = 0, singleCalls = 0, singleCopies = 0;
  HeadlessRenderer::Frame batched = DrawRow(true, &batchedCalls, &batchedCopies);
  if (batched.rgba.empty()) GTEST_SKIP() << "no GL context on this machine";
  HeadlessRenderer::Frame single = DrawRow(false, &singleCalls, &singleCopies);
  EXPECT_EQ(batchedCalls, 1);
  EXPECT_EQ(batchedCopies, 5);
  EXPECT_EQ(singleCalls, 5);
  EXPECT_EQ(singleCopies, 0);
  // Must stop the test on a mismatch, because the loop below indexes both buffers with one
  // counter.
  ASSERT_EQ(batched.rgba.size(), single.rgba.size());
  size_t differing = 0, covered = 0;
  // Four bytes per pixel. Red, green and blue must match to the bit, and alpha is not compared.
  for (size_t i = 0; i < batched.rgba.size(); i += 4) {
    if (batched.rgba[i] != single.rgba[i] || batched.rgba[i + 1] != single.rgba[i + 1] ||
        batched.rgba[i + 2] != single.rgba[i + 2])
      ++differing;
    if (batched.rgba[i] > 0x40) ++covered;  // brighter than the background's red
  }
  EXPECT_EQ(differing, 0u);
  // Two equally empty pictures would also have no differing pixels. This makes sure that boxes
  // were drawn at all.
  EXPECT_GT(covered, 400u) << "the boxes are on screen";
}

}  // namespace
