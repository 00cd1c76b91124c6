// Headless runs draw only the frames that are captured: a capture shows the same pixels as a run
// that drew every frame, frames in between are not drawn, and an asked-for frame is drawn in
// its own render pass (what the share button's capture relies on).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/platform_systems.h"
#include "platform/core/core.h"
#include "platform/render/render_system.h"
#include "platform/render/test_scene_3d.h"
#include "platform/ui/test_scene_ui.h"

using namespace qf;

namespace {

struct HeadlessRun {
  Engine engine;
  RenderSystem* render = nullptr;
  std::string error;

  explicit HeadlessRun(int drawEvery) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Application::ResetQuit();
    SystemsConfig sc;
    sc.headless = true;
    sc.nullAudio = true;
    sc.drawEvery = drawEvery;
    if (InstallPlatformSystems(engine, sc, &error)) render = engine.GetSystem<RenderSystem>();
    BuildTestScene3D();
    BuildTestSceneUi();
  }
  ~HeadlessRun() { ShutdownPlatformSystems(engine); }
  bool hasGL() const { return render && render->hasGL(); }
  std::vector<uint8_t> Pixels() {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string why;
    EXPECT_TRUE(render->ReadPixels(&rgba, &w, &h, &why)) << why;
    return rgba;
  }
};

#define REQUIRE_GL(run) \
  if (!(run).hasGL()) GTEST_SKIP() << "no GL context on this machine (" << (run).error << ")"

// The scene moves every frame (an orbiting ball with a trail, cloth, a slider), so a picture of
// the wrong frame would differ.
constexpr int kFrames = 40;

TEST(HeadlessCaptureTest, CaptureMatchesARunThatDrewEveryFrame) {
  std::vector<uint8_t> everyFrame, captured;
  {
    HeadlessRun run(1);
    REQUIRE_GL(run);
    run.engine.RunFrames(kFrames);
    EXPECT_TRUE(run.render->lastFrameDrawn());
    everyFrame = run.Pixels();
  }
  {
    HeadlessRun run(0);
    REQUIRE_GL(run);
    run.engine.RunFrames(kFrames);
    EXPECT_FALSE(run.render->lastFrameDrawn()) << "headless frames are drawn only when captured";
    captured = run.Pixels();
    EXPECT_TRUE(run.render->lastFrameDrawn());
  }
  ASSERT_EQ(everyFrame.size(), captured.size());
  size_t differing = 0;
  for (size_t i = 0; i < everyFrame.size(); ++i) differing += everyFrame[i] != captured[i];
  EXPECT_EQ(differing, 0u);
}

TEST(HeadlessCaptureTest, AskedForFramesAndEveryNthAreDrawn) {
  HeadlessRun run(5);
  REQUIRE_GL(run);
  std::vector<long long> drawn;
  for (int i = 0; i < 12; ++i) {
    if (i == 6) run.render->RequestDraw();
    run.engine.RunFrames(1);
    if (run.render->lastFrameDrawn()) drawn.push_back(run.engine.time.frameCount);
  }
  EXPECT_EQ(drawn, (std::vector<long long>{5, 7, 10}));
  // Asked for between frames: the next frame is drawn.
  run.engine.RunFrames(1);
  EXPECT_FALSE(run.render->lastFrameDrawn());
  run.render->RequestDraw();
  run.engine.RunFrames(1);
  EXPECT_TRUE(run.render->lastFrameDrawn());
  // Quitting draws the last frame: the picture a screenshot at the end wants.
  Application::Quit(0);
  run.engine.RunFrames(1);
  EXPECT_TRUE(run.render->lastFrameDrawn());
  Application::ResetQuit();
}

// The share button's way: ask for the frame under way, read it back in the next frame's Update.
TEST(HeadlessCaptureTest, FrameAskedForIsReadInTheNextFrameWithoutDrawingAgain) {
  HeadlessRun run(0);
  REQUIRE_GL(run);
  struct Capture : Component {
    RenderSystem* render = nullptr;
    int frame = 0;
    bool heldLastFrame = false;
    std::vector<uint8_t> pixels;
    void Update() override {
      ++frame;
      if (frame == 3) render->RequestDraw();
      if (frame == 4) {
        heldLastFrame = render->lastFrameDrawn();
        int w = 0, h = 0;
        render->ReadPixels(&pixels, &w, &h);
      }
    }
  };
  auto* c = GameObject::Create("Capture")->AddComponent<Capture>();
  c->render = run.render;
  run.engine.RunFrames(4);
  EXPECT_TRUE(c->heldLastFrame) << "the frame drawn on request is the last one run";
  EXPECT_FALSE(c->pixels.empty());
  EXPECT_FALSE(run.render->lastFrameDrawn()) << "reading did not draw the frame under way";
}

}  // namespace
