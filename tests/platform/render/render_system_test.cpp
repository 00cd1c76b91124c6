// The render system headless: the test scene's picture has sky, felt and ball where they should
// be; screenshots are written and read back; bad meshes and missing parts draw nothing without
// crashing. Skips where no GL context can be made.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <set>

#include "platform/render/test_scene_3d.h"
#include "tests/platform/render/render_test_util.h"

using namespace qf;
using qf::test::HeadlessRenderer;

namespace {

// The margins compare channels with each other, so the test holds over a range of brightness:
// (0.2, 0.4, 0.2) passes, while a grey of any level fails.
bool Greenish(const Color& c) { return c.g > c.r + 0.08f && c.g > c.b + 0.08f; }
bool Skyish(const Color& c) { return c.b > c.r + 0.05f && c.b > 0.5f; }
// Taking the smallest channel rejects bright but coloured pixels, such as a strong yellow with
// little blue.
bool Whitish(const Color& c) { return std::min({c.r, c.g, c.b}) > 0.7f; }
std::string Describe(const Color& c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", c.r, c.g, c.b);
  return buf;
}

TEST(RenderSystemTest, TestSceneHasSkyFeltAndBallWhereExpected) {
  HeadlessRenderer r(1280, 720);
  QF_REQUIRE_GL(r);
  // The scene is built after the renderer because HeadlessRenderer creates the engine that its
  // objects live in.
  BuildTestScene3D();
  r.engine->RunFrames(45);
  auto f = r.Read();
  ASSERT_EQ(f.w, 1280);
  ASSERT_EQ(f.h, 720);

  // Not blank: many distinct colours.
  std::set<uint32_t> distinct;
  // Samples one pixel in 97, about 9,500 of the 921,600. The step is a multiple of 4 so that i
  // stays on a red byte, and 97 does not divide the width, so the samples spread across the
  // columns.
  for (size_t i = 0; i < f.rgba.size(); i += 4 * 97)
    distinct.insert(f.rgba[i] << 16 | f.rgba[i + 1] << 8 | f.rgba[i + 2]);
  EXPECT_GT(distinct.size(), 200u);

  // Screen y counts from the bottom, so 712 of 720 is close to the top edge, sampled at the left,
  // middle and right.
  for (float x : {40.0f, 640.0f, 1240.0f}) EXPECT_TRUE(Skyish(f.At(x, 712))) << Describe(f.At(x, 712));

  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  Transform* ball = GameObject::Find("Ball")->transform();
  Vector3 c = cam->WorldToScreenPoint(ball->position());
  Color centre = f.At(c.x, c.y);
  EXPECT_TRUE(Whitish(centre)) << "ball centre " << Describe(centre);
  // Felt around the ball, a little beyond its rim on either side.
  float rimPx = cam->WorldToScreenPoint(ball->position() + Vector3(0.2f, 0, 0)).x - c.x;
  // The rim offset is the projection of a point 0.2 along world x from the ball's centre, so the
  // samples follow the ball's size on screen instead of relying on fixed pixel positions.
  for (float dx : {-2.0f, 2.0f}) {
    Color side = f.At(c.x + dx * rimPx, c.y);
    EXPECT_TRUE(Greenish(side)) << "felt at " << dx << " radii: " << Describe(side);
  }
  EXPECT_GT(r.system->stats().drawCalls, 8);
}

TEST(RenderSystemTest, ScreenshotIsWrittenAndReadsBack) {
  HeadlessRenderer r(320, 200);
  QF_REQUIRE_GL(r);
  std::string path = ::testing::TempDir() + "quillfen_render_shot.png";
  std::string why;
  // Before the first frame there is no picture to save, so the call must fail; the same path works
  // once frames have run.
  EXPECT_FALSE(r.system->SaveScreenshot(path, &why)) << "nothing rendered yet";
  BuildTestScene3D();
  r.engine->RunFrames(3);
  ASSERT_TRUE(r.system->SaveScreenshot(path, &why)) << why;
  auto tex = Texture::FromPng(path);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 320);
  EXPECT_EQ(tex->height(), 200);
  auto f = r.Read();
  // The file's top row is the screen's top row.
  Color fileTop = tex->GetPixel(160, 0), screenTop = f.At(160, 199);
  // The image counts rows from the top and At counts from the bottom, so row 0 matches y = 199 of
  // 200. The tolerance allows one step of 8-bit rounding.
  EXPECT_NEAR(fileTop.b, screenTop.b, 1.5f / 255);
  // A folder that does not exist must give a false result, even though a picture is available by
  // now.
  EXPECT_FALSE(r.system->SaveScreenshot("/nonexistent-dir/shot.png", &why));
  std::remove(path.c_str());
}

TEST(RenderSystemTest, BadOrMissingPartsDrawNothingAndDoNotCrash) {
  HeadlessRenderer r(160, 120);
  QF_REQUIRE_GL(r);
  GameObject* cam = GameObject::Create("cam");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 0, -5});
  cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;

  auto mat = Material::Make(Color::Hex(0xFF0000), MaterialMode::Unlit);
  // The test keeps its own pointer to this mesh so that it can repair the same object later, after
  // the renderer has already turned it down.
  auto broken = std::make_shared<MeshData>(Primitives::Box());
  broken->indices[3] = 100000;  // out of range
  GameObject* a = GameObject::Create("broken");
  a->AddComponent<MeshFilter>()->mesh = broken;
  a->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
  GameObject* b = GameObject::Create("no filter");
  b->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
  GameObject* c = GameObject::Create("no material");
  c->AddComponent<MeshFilter>()->mesh = std::make_shared<MeshData>(Primitives::Box());
  // A renderer with a valid mesh but no material set must be skipped.
  c->AddComponent<MeshRenderer>();
  GameObject* d = GameObject::Create("empty mesh");
  d->AddComponent<MeshFilter>()->mesh = std::make_shared<MeshData>();
  d->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
  // One point makes no segment, so this line has nothing to draw.
  GameObject::Create("short line")->AddComponent<LineRenderer>()->SetPositionCount(1);
  r.engine->RunFrames(2);
  EXPECT_EQ(r.system->stats().drawCalls, 0);
  auto f = r.Read();
  EXPECT_LT(f.At(80, 60).r, 0.9f) << "nothing red drawn";

  // Fixing the mesh in place and marking it dirty draws it.
  *broken = Primitives::Box();
  // The filter still holds the same mesh pointer, so the change in contents has to be announced.
  // The draw count then rises from 0 to exactly 1, because the other incomplete objects stay
  // undrawn.
  a->GetComponent<MeshFilter>()->MarkDirty();
  r.engine->RunFrames(1);
  EXPECT_EQ(r.system->stats().drawCalls, 1);
  EXPECT_GT(r.Read().At(80, 60).r, 0.9f);
}

TEST(RenderSystemTest, SeeThroughCopyShowsWhatIsBehindAndSwapsBack) {
  HeadlessRenderer r(160, 120);
  QF_REQUIRE_GL(r);
  GameObject* cam = GameObject::Create("cam");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 0, -5});
  cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
  GameObject::Create("sun")->AddComponent<Light>();
  // Both boxes share this mesh and differ in position and material alone, so the colour at the
  // centre tells which one is visible.
  auto cube = std::make_shared<MeshData>(Primitives::Box());
  auto make = [&](const char* name, float z, Color col) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition({0, 0, z});
    go->AddComponent<MeshFilter>()->mesh = cube;
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->SetSharedMaterial(Material::Make(col, MaterialMode::Unlit));
    return mr;
  };
  make("behind", 3, Color::Hex(0x0000FF));
  MeshRenderer* front = make("front", 0, Color::Hex(0xFF0000));
  r.engine->RunFrames(1);
  EXPECT_LT(r.Read().At(80, 60).b, 0.1f) << "the opaque front hides the blue box";

  std::shared_ptr<Material> original = front->sharedMaterial();
  // The see-through state goes on a copy, because changing the original would affect whatever else
  // uses it and leave nothing to swap back to.
  auto see = std::make_shared<Material>(*original);
  see->mode = MaterialMode::SeeThrough;
  see->color.a = 0.3f;
  front->SetSharedMaterial(see);
  r.engine->RunFrames(1);
  Color mixed = r.Read().At(80, 60);
  // Ordinary blending at alpha 0.3 would let through about 0.7 of the blue behind, so 0.3 is a
  // loose lower bound that the hidden box, below 0.1 earlier, could not reach.
  EXPECT_GT(mixed.b, 0.3f) << Describe(mixed);
  front->SetSharedMaterial(original);
  r.engine->RunFrames(1);
  EXPECT_LT(r.Read().At(80, 60).b, 0.1f);
  EXPECT_EQ(original->mode, MaterialMode::Unlit) << "the copy left the shared material alone";
}

TEST(RenderSystemTest, ResizeEventUpdatesScreenAndFrame) {
  HeadlessRenderer r(320, 240);
  QF_REQUIRE_GL(r);
  EXPECT_EQ(Screen::width(), 320);
  EXPECT_EQ(Screen::height(), 240);
  // The size changes between frames, and the next frame must pick it up: the pixels read back are
  // 200 by 100, not the 320 by 240 the renderer was installed with.
  Screen::SetSize(200, 100);  // as a resize would leave it
  GameObject::Create("cam")->AddComponent<Camera>();
  r.engine->RunFrames(1);
  auto f = r.Read();
  EXPECT_EQ(f.w, 200);
  EXPECT_EQ(f.h, 100);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F11;
  r.system->HandleEvent(e);
  EXPECT_FALSE(r.system->fullscreen()) << "headless windows stay as they are";
}

// Writes the test scene's picture for a person to look at (set QF_RENDER_SHOT=path).
TEST(RenderSystemTest, WritesTestSceneScreenshotWhenAsked) {
  const char* path = std::getenv("QF_RENDER_SHOT");
  // The check comes before the renderer is created, so a normal run skips this test without
  // touching GL.
  if (!path) GTEST_SKIP() << "set QF_RENDER_SHOT=file.png to write the test scene's picture";
  HeadlessRenderer r(1280, 720);
  QF_REQUIRE_GL(r);
  BuildTestScene3D();
  r.engine->RunFrames(45);
  std::string why;
  ASSERT_TRUE(r.system->SaveScreenshot(path, &why)) << why;
}

}  // namespace

namespace {

// Where SDL has no GL at all (its dummy driver), headless falls back to the null renderer: the
// scene still runs, nothing is drawn, screenshots fail with a reason.
TEST(RenderSystemTest, HeadlessWithoutGLFallsBackToTheNullRenderer) {
  const char* old = std::getenv("SDL_VIDEODRIVER");
  // The value is copied before setenv, which may invalidate the pointer from getenv. After that,
  // old serves just to tell whether the variable was set at all.
  std::string saved = old ? old : "";
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  {
    // The inner block destroys the renderer before the variable is restored, so its whole life is
    // spent under the dummy driver, which has to be chosen before SDL starts video.
    HeadlessRenderer r(320, 200);
    // Lack of GL is not an install failure here: a system is still returned, and hasGL() tells the
    // two cases apart.
    ASSERT_NE(r.system, nullptr) << r.error;
    EXPECT_FALSE(r.system->hasGL());
    EXPECT_FALSE(Application::hasGraphics());
    BuildTestScene3D();
    r.engine->RunFrames(5);
    std::string why;
    EXPECT_FALSE(r.system->SaveScreenshot(::testing::TempDir() + "qf_null.png", &why));
    EXPECT_NE(why.find("null renderer"), std::string::npos) << why;
    EXPECT_EQ(r.system->TextureName(nullptr), 0u);
  }
  // The environment belongs to the whole process, so later tests would also get the dummy driver
  // if this were not undone. A variable that was unset before is removed, not left empty.
  if (old) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
