// Draws the test scene's panel headless (offscreen GL) over the 3D test scene, saves a PNG for
// people to look at and checks the colours where the widgets are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/render/png_writer.h"
#include "platform/render/render.h"
#include "platform/render/test_scene_3d.h"
#include "platform/ui/test_scene_ui.h"
#include "tests/platform/ui/ui_test_util.h"

namespace qf::test {
namespace {

struct Rgb {
  float r, g, b;
};

Rgb PixelAt(const std::vector<uint8_t>& rgba, int w, int h, Vector2 p) {
  int x = std::clamp(static_cast<int>(p.x), 0, w - 1), y = std::clamp(h - 1 - static_cast<int>(p.y), 0, h - 1);
  const uint8_t* px = &rgba[(static_cast<size_t>(y) * w + x) * 4];
  return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f};
}

std::string OutputDir() {
  const char* d = std::getenv("QF_SCREENSHOT_DIR");
  std::string dir = d && *d ? d : (std::filesystem::temp_directory_path() / "quillfen-screens").string();
  std::filesystem::create_directories(dir);
  return dir;
}

Vector2 CenterOf(const char* name) {
  GameObject* go = GameObject::Find(name);
  EXPECT_NE(go, nullptr) << name;
  auto k = go->GetComponent<RectTransform>()->GetWorldCorners();
  return {(k[0].x + k[2].x) * 0.5f, (k[0].y + k[2].y) * 0.5f};
}

TEST(UiScreenshot, TestScenePanelDrawsOverTheScene) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Engine engine;
  engine.AddSystem<InputSystem>();
  RenderOptions o;
  o.headless = true;
  std::string error;
  RenderSystem* render = RenderSystem::Install(engine, o, &error);
  if (!render || !render->hasGL()) GTEST_SKIP() << "no GL context (" << error << ")";
  UiSystem* ui = engine.AddSystem<UiSystem>();
  BuildTestScene3D();
  BuildTestSceneUi();
  engine.RunFrames(3);

  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(render->ReadPixels(&rgba, &w, &h, &error)) << error;
  ASSERT_EQ(w, 1280);
  std::string path = OutputDir() + "/test_scene_ui.png";
  ASSERT_TRUE(WritePng(path, w, h, rgba.data(), &error)) << error;
  std::cout << "screenshot: " << path << "\n";

  auto at = [&](Vector2 p) { return PixelAt(rgba, w, h, p); };
  // Panel: dark translucent navy over the scene, in an empty part of its top-right area.
  auto panelCorners = GameObject::Find("TestPanel")->GetComponent<RectTransform>()->GetWorldCorners();
  Rgb panel = at({panelCorners[2].x - 30, panelCorners[2].y - 30});
  EXPECT_LT(panel.r, 0.3f);
  EXPECT_GT(panel.b, panel.r);
  // Buttons: orange and teal, sampled beside their labels.
  Vector2 play = CenterOf("PlayButton"), settings = CenterOf("SettingsButton");
  Rgb orange = at({play.x - 100, play.y});
  EXPECT_GT(orange.r, 0.8f);
  EXPECT_GT(orange.r, orange.g + 0.2f);
  EXPECT_LT(orange.b, 0.4f);
  Rgb teal = at({settings.x - 105, settings.y});
  EXPECT_LT(teal.r, 0.4f);
  EXPECT_GT(teal.g, 0.6f);
  // Slider at 50%: orange fill on the left half of the track, white handle in the middle.
  Vector2 slider = CenterOf("PowerSlider");
  Rgb fill = at({slider.x - 100, slider.y});
  EXPECT_GT(fill.r, 0.8f);
  Rgb handle = at(CenterOf("Handle"));
  EXPECT_GT(handle.r + handle.g + handle.b, 2.7f);
  // Text is drawn: the English line has light pixels where its glyphs are.
  auto en = GameObject::Find("EnglishLine")->GetComponent<RectTransform>()->GetWorldCorners();
  int light = 0;
  for (float x = en[0].x; x < en[0].x + 200; x += 1)
    for (float y = en[0].y; y < en[1].y; y += 1) light += at({x, y}).g > 0.85f ? 1 : 0;
  EXPECT_GT(light, 40);
  EXPECT_GT(ui->stats().graphics, 15);

  // Pressing the Play button through the same path as a finger reports it in the status line.
  Input::SimulateTouchBegin(0, play);
  engine.RunFrames(1);
  Input::SimulateTouchEnd(0);
  engine.RunFrames(1);
  EXPECT_EQ(GameObject::Find("Status")->GetComponent<Text>()->text, "Play pressed (1)");

  ui->ReleaseGraphics();
  render->Shutdown();
}

}  // namespace
}  // namespace qf::test
