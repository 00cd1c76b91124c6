// Frame dispatch cost of the engine core.
#include <benchmark/benchmark.h>

#include "platform/core/core.h"

namespace {

class Spinner : public qf::Component {
 public:
  float angle = 0.0f;
  void Update() override { angle += 1.0f; }
};

// One frame's Update dispatch over 10,000 components on 1,000 objects.
void BM_ComponentUpdateDispatch(benchmark::State& state) {
  qf::Engine engine;
  for (int i = 0; i < 1000; ++i) {
    qf::GameObject* go = qf::GameObject::Create("obj");
    for (int k = 0; k < 10; ++k) go->AddComponent<Spinner>();
  }
  engine.RunFrames(1);  // runs Start
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
  state.counters["ns_per_component"] =
      benchmark::Counter(10000.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentUpdateDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
