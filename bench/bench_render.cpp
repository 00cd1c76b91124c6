// Rendering benchmarks: one full frame of the 3D test scene at 1280x720, headless (software GL
// where there is no GPU), waiting for the GPU to finish each frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/core.h"
#include "platform/render/render_system.h"
#include "platform/render/test_scene_3d.h"

namespace {

void BM_FrameTestScene(benchmark::State& state) {
  qf::Engine engine;
  qf::RenderOptions options;
  options.headless = true;
  std::string error;
  qf::RenderSystem* rs = qf::RenderSystem::Install(engine, options, &error);
  if (!rs || !rs->hasGL()) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  qf::BuildTestScene3D();
  engine.RunFrames(10);  // uploads and cloth settling out of the way
  for (auto _ : state) {
    engine.RunFrames(1);
    rs->Finish();
  }
  state.counters["draws"] = rs->stats().drawCalls;
  state.counters["triangles"] = static_cast<double>(rs->stats().triangles);
}
BENCHMARK(BM_FrameTestScene)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
