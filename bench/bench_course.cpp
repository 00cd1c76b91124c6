// Course loading: the whole level-start load of the largest shipped course (pieces built, static
// surfaces merged and welded into the world collider), the weld alone, and a plain copy of the
// same vertex array as the baseline.
#include <benchmark/benchmark.h>

#include "course/authoring/course_curve.h"
#include "course/course_assembly.h"
#include "course/enable_track.h"
#include "course/piece_catalog.h"
#include "course/mesh_weld.h"
#include "platform/core/core.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/player_prefs.h"

namespace {

struct Largest {
  int level = 1;
  qf::MeshData merged;  // the world collider's mesh before welding
};

// Loads every shipped course once and keeps the one with the most merged vertices.
const Largest& FindLargest() {
  static Largest best;
  static bool done = false;
  if (done) return best;
  done = true;
  qf::Debug::SetConsoleLevel(qf::Debug::Level::Warning);
  qf::PlayerPrefs::UseMemoryStore();
  for (int n = 1; n <= game::kShippedLevels; ++n) {
    qf::Engine engine;
    engine.AddSystem<qf::PhysicsWorld>();
    qf::PlayerPrefs::SetInt("Selected_Level", n);
    game::Enable_Track* et = nullptr;
    qf::BuildBatch([&] {
      et = qf::GameObject::Create("Level")->AddComponent<game::Enable_Track>();
      et->PhysicsFix = false;
    });
    if (!et->Track) continue;
    qf::MeshData merged;
    for (auto* c : et->Track->GetComponentsInChildren<qf::MeshCollider>())
      if (c->sharedMesh && !c->attachedRigidbody() && c->gameObject()->name() != "pole")
        game::AppendPositions(merged, *c->sharedMesh, c->transform()->localToWorldMatrix());
    if (merged.positions.size() > best.merged.positions.size()) {
      best.level = n;
      best.merged = std::move(merged);
    }
  }
  return best;
}

void BM_LoadAndWeldLargestCourse(benchmark::State& state) {
  const Largest& big = FindLargest();
  qf::PlayerPrefs::SetInt("Selected_Level", big.level);
  for (auto _ : state) {
    qf::Engine engine;
    engine.AddSystem<qf::PhysicsWorld>();
    qf::BuildBatch([] { qf::GameObject::Create("Level")->AddComponent<game::Enable_Track>(); });
    engine.RunFrames(1);  // the first step cooks the world collider
    benchmark::ClobberMemory();
  }
  state.counters["level"] = big.level;
  state.counters["vertices"] = static_cast<double>(big.merged.positions.size());
}

void BM_WeldLargestCourse(benchmark::State& state) {
  const Largest& big = FindLargest();
  for (auto _ : state) {
    state.PauseTiming();
    qf::MeshData m = big.merged;
    state.ResumeTiming();
    game::WeldResult r = game::WeldMesh(m, 2);
    benchmark::DoNotOptimize(r);
  }
  state.counters["vertices"] = static_cast<double>(big.merged.positions.size());
  state.counters["vertices_per_s"] = benchmark::Counter(static_cast<double>(big.merged.positions.size()) * state.iterations(),
                                                        benchmark::Counter::kIsRate);
}

void BM_CopyVertices(benchmark::State& state) {
  const Largest& big = FindLargest();
  for (auto _ : state) {
    std::vector<qf::Vector3> copy = big.merged.positions;
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.counters["vertices_per_s"] = benchmark::Counter(static_cast<double>(big.merged.positions.size()) * state.iterations(),
                                                        benchmark::Counter::kIsRate);
}

// A synthetic 50,000-vertex mesh (a welded-grid pattern: every vertex shared four ways) for the
// size the load target is stated for.
void BM_Weld50kVertices(benchmark::State& state) {
  qf::MeshData grid;
  for (int i = 0; i < 12500; ++i) {
    float x = (i % 125) * 0.1f, z = (i / 125) * 0.1f;
    for (int k = 0; k < 4; ++k) grid.positions.push_back({x + (k & 1) * 0.1f, 0.0f, z + (k >> 1) * 0.1f});
    uint32_t b = static_cast<uint32_t>(i * 4);
    grid.indices.insert(grid.indices.end(), {b, b + 2, b + 3, b, b + 3, b + 1});
  }
  for (auto _ : state) {
    state.PauseTiming();
    qf::MeshData m = grid;
    state.ResumeTiming();
    benchmark::DoNotOptimize(game::WeldMesh(m, 2));
  }
  state.counters["vertices_per_s"] = benchmark::Counter(50000.0 * state.iterations(), benchmark::Counter::kIsRate);
}

// A course of wide pieces: the start, eight greens of every kind and the wide end green, as big as
// a course of greens gets — the whole level-start load with the weld and the cooking.
game::CourseData WideCourse() {
  using namespace game;
  CourseData c;
  c.name = "Track_1";
  c.details = {9, 120};
  const char* chain[] = {Pieces::Start,     Pieces::Green3,     Pieces::GreenPosts, Pieces::Fork,
                         Pieces::GreenPond, Pieces::GreenOpen,  Pieces::GreenBumpers, Pieces::ForkShortcut,
                         Pieces::Green3,    Pieces::EndGreenHump};
  qf::Vector3 pos(0.0f);
  for (const char* name : chain) {
    CoursePiece p;
    p.templateName = p.name = name;
    p.position = pos;
    c.pieces.push_back(p);
    c.path.push_back(pos + qf::Vector3(0, 2, 0));
    pos += FindPiece(name)->exitPosition;
  }
  return c;
}

void BM_LoadAndWeldWideCourse(benchmark::State& state) {
  qf::Debug::SetConsoleLevel(qf::Debug::Level::Warning);
  qf::PlayerPrefs::UseMemoryStore();
  qf::PlayerPrefs::SetInt("Selected_Level", 1);
  const game::CourseData course = WideCourse();
  size_t vertices = 0;
  for (auto _ : state) {
    qf::Engine engine;
    engine.AddSystem<qf::PhysicsWorld>();
    qf::Resources::Register(course.name, [&course] { return game::BuildCourse(course); });
    game::Enable_Track* et = nullptr;
    qf::BuildBatch([&] { et = qf::GameObject::Create("Level")->AddComponent<game::Enable_Track>(); });
    engine.RunFrames(1);  // the first step cooks the world collider
    if (et->WorldCollider) vertices = et->WorldCollider->GetComponent<qf::MeshCollider>()->sharedMesh->positions.size();
    benchmark::ClobberMemory();
  }
  state.counters["welded_vertices"] = static_cast<double>(vertices);
}

BENCHMARK(BM_LoadAndWeldLargestCourse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndWeldWideCourse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeldLargestCourse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Weld50kVertices)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
