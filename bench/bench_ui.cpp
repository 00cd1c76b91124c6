// Interface frame cost: layout of every canvas, geometry of every graphic and, where a GL context
// can be made (SDL's offscreen driver), the draw submission. 300 widgets: 100 buttons with labels,
// 100 images (plain, sliced, radial fill) and 100 texts, one of which changes every frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace qf {
namespace {

Text* BuildWidgets() {
  Canvas* canvas = UiFactory::CreateCanvas("Bench");
  Transform* root = canvas->transform();
  Text* changing = nullptr;
  for (int i = 0; i < 100; ++i) {
    float x = 20 + (i % 10) * 124.0f, y = 20 + (i / 10) * 70.0f;
    Button* b = UiFactory::CreateButton("B" + std::to_string(i), root, "Level " + std::to_string(i + 1), UiTheme::Accent());
    b->rectTransform()->Place({0, 0}, {x, y}, {116, 40}, {0, 0});

    Image* img = UiFactory::CreateImage("I" + std::to_string(i), root, i % 3 == 0 ? nullptr : UiFactory::RoundedSprite(12),
                                        UiTheme::Panel(), i % 3 == 1 ? Image::Type::Sliced : Image::Type::Filled);
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillAmount = 0.7f;
    img->rectTransform()->Place({0, 0}, {x, y + 42}, {30, 24}, {0, 0});

    Text* t = UiFactory::CreateText("T" + std::to_string(i), root, "Best: 0" + std::to_string(i % 10) + ":12.5",
                                    18, UiTheme::TextLight(), TextAnchor::MiddleLeft);
    t->rectTransform()->Place({0, 0}, {x + 34, y + 42}, {86, 24}, {0, 0});
    if (i == 0) changing = t;
  }
  return changing;
}

void BM_UILayoutAndDraw300(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Screen::SetSize(1280, 720);
  Engine engine;
  engine.AddSystem<InputSystem>();
  RenderOptions o;
  o.headless = true;
  std::string error;
  RenderSystem* render = RenderSystem::Install(engine, o, &error);
  bool gl = render && render->hasGL();
  UiSystem* ui = engine.AddSystem<UiSystem>();
  Text* changing = BuildWidgets();
  engine.RunFrames(2);  // Awake, Start, glyphs baked and textures uploaded
  if (gl) ui->Draw();
  int frame = 0;
  for (auto _ : state) {
    changing->text = "Time " + std::to_string(frame++ % 1000);
    if (gl) ui->Draw();  // layout + geometry + GL submission
    else {
      ui->Layout();
      ui->BuildMesh(const_cast<UiMesh&>(ui->mesh()));
    }
    benchmark::DoNotOptimize(ui->mesh().vertices().data());
  }
  state.counters["graphics"] = ui->stats().graphics;
  state.counters["draw_calls"] = ui->stats().drawCalls;
  state.counters["with_gl"] = gl ? 1 : 0;
  if (render) render->Finish();
  ui->ReleaseGraphics();
  if (render) render->Shutdown();
}
BENCHMARK(BM_UILayoutAndDraw300)->Unit(benchmark::kMicrosecond);

// The same frame without GL: layout and vertex batch building only.
void BM_UILayoutAndBatch300(benchmark::State& state) {
  Screen::SetSize(1280, 720);
  Engine engine;
  UiSystem* ui = engine.AddSystem<UiSystem>();
  Text* changing = BuildWidgets();
  engine.RunFrames(2);
  UiMesh mesh;
  ui->BuildMesh(mesh);
  int frame = 0;
  for (auto _ : state) {
    changing->text = "Time " + std::to_string(frame++ % 1000);
    ui->Layout();
    ui->BuildMesh(mesh);
    benchmark::DoNotOptimize(mesh.vertices().data());
  }
  state.counters["graphics"] = ui->stats().graphics;
  state.counters["vertices"] = ui->stats().vertices;
}
BENCHMARK(BM_UILayoutAndBatch300)->Unit(benchmark::kMicrosecond);

// Pointer routing for a frame with two fingers held on the widgets above.
void BM_UIRouteTwoFingers300(benchmark::State& state) {
  Screen::SetSize(1280, 720);
  Engine engine;
  engine.AddSystem<InputSystem>();
  UiSystem* ui = engine.AddSystem<UiSystem>();
  BuildWidgets();
  Input::SimulateTouchBegin(0, {100, 40});
  Input::SimulateTouchBegin(1, {900, 300});
  engine.RunFrames(2);
  for (auto _ : state) ui->eventSystem().Process();
}
BENCHMARK(BM_UIRouteTwoFingers300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qf

BENCHMARK_MAIN();
