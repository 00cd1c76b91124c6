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

class Rare : public qf::Component {};

// FindObjectsOfType of a type with 10 instances among 10,000 components, as game code asks every
// frame. /0: a component came and went since the last call, so the lookup scans and casts them all
// (what every call cost before the engine remembered matches); /1: nothing changed in between.
void BM_FindObjectsOfType(benchmark::State& state) {
  qf::Engine engine;
  for (int i = 0; i < 1000; ++i) {
    qf::GameObject* go = qf::GameObject::Create("obj");
    for (int k = 0; k < 10; ++k) go->AddComponent<Spinner>();
    if (i % 100 == 0) go->AddComponent<Rare>();
  }
  engine.RunFrames(1);
  qf::GameObject* spare = qf::GameObject::Create("spare");
  const bool changed = state.range(0) == 0;
  for (auto _ : state) {
    if (changed) {
      state.PauseTiming();
      qf::Destroy(spare->AddComponent<Spinner>());
      engine.FlushDestroys();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(engine.FindObjectsOfType<Rare>());
  }
}
BENCHMARK(BM_FindObjectsOfType)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
