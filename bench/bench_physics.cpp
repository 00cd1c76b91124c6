// Cost of one physics fixed step in a course-like scene.
//
// BM_FixedStepBallOnCourse/<triangles>: one 0.02 s fixed step (5 substeps) with one ball rolling
// on a static merged mesh of <triangles> triangles, a kinematic rotor and a kinematic door moving
// every step. The ball is put back at its start every 150 steps (outside the timing), so it is
// always rolling over fresh triangles and never asleep.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/core/core.h"
#include "platform/physics/physics.h"

namespace {

using namespace qf;

std::shared_ptr<MeshData> Grid(int cells, float size) {
  auto m = std::make_shared<MeshData>();
  float d = size / cells, x0 = -size * 0.5f;
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      uint32_t b = static_cast<uint32_t>(m->positions.size());
      float x = x0 + i * d, z = x0 + j * d;
      m->positions.push_back({x, 0, z});
      m->positions.push_back({x, 0, z + d});
      m->positions.push_back({x + d, 0, z + d});
      m->positions.push_back({x + d, 0, z});
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(b + k);
    }
  return m;
}

GameObject* Mover(const char* name, Vector3 pos, Vector3 size) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(pos);
  BuildBatch([&] {
    go->AddComponent<BoxCollider>()->size = size;
    go->AddComponent<Rigidbody>()->SetKinematic(true);
  });
  return go;
}

void BM_FixedStepBallOnCourse(benchmark::State& state) {
  const int triangles = static_cast<int>(state.range(0));
  Engine engine;
  PhysicsWorld* world = engine.AddSystem<PhysicsWorld>();
  auto felt = std::make_shared<PhysicMaterial>("felt");
  felt->rollingFriction = 0.02f;
  const int cells = static_cast<int>(std::lround(std::sqrt(triangles / 2.0)));
  GameObject* course = GameObject::Create("WorldCollider");
  auto* mc = course->AddComponent<MeshCollider>();
  mc->sharedMesh = Grid(cells, 40.0f);
  mc->sharedMaterial = felt;
  GameObject* rotor = Mover("Rotor", {2.0f, 0.15f, 0.0f}, {2.0f, 0.3f, 0.1f});
  GameObject* door = Mover("Door", {-2.0f, -0.2f, 3.0f}, {1.0f, 0.5f, 0.2f});
  GameObject* ballObject = GameObject::Create("Ball");
  Rigidbody* ball = nullptr;
  BuildBatch([&] {
    ball = ballObject->AddComponent<Rigidbody>();
    ball->mass = 0.05f;
    ball->maxAngularVelocity = 400.0f;
    ball->collisionDetectionMode = CollisionDetectionMode::Continuous;
    auto* sc = ballObject->AddComponent<SphereCollider>();
    sc->radius = 0.1f;
    sc->sharedMaterial = felt;
  });
  auto restart = [&] {
    ball->SetPosition({-8.0f, 0.1f, -8.0f});
    ball->SetVelocity({3.0f, 0.0f, 4.0f});
    ball->SetAngularVelocity(glm::cross(Vector3(0, 1, 0), Vector3(0.6f, 0.0f, 0.8f)) * 50.0f);
  };
  restart();
  world->Simulate(0.02f);  // cooks the course mesh, outside the timing
  int step = 0;
  for (auto _ : state) {
    rotor->transform()->Rotate(Vector3(0.0f, 3.6f, 0.0f), Space::World);
    Vector3 p = door->transform()->position();
    p.y = -0.2f + 0.3f * std::sin(step * 0.05f);
    door->transform()->SetPosition(p);
    world->Simulate(0.02f);
    if (++step % 150 == 0) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
  }
  state.counters["triangles"] = static_cast<double>(mc->sharedMesh->triangleCount());
  state.counters["ballAwake"] = ball->IsSleeping() ? 0.0 : 1.0;
}
BENCHMARK(BM_FixedStepBallOnCourse)->Arg(20000)->Arg(200000)->Unit(benchmark::kMicrosecond);

// BM_FixedStepManyColliders/<n>: the per-step bookkeeping cost of a course that keeps its pieces'
// own colliders beside the merged one: <n> static box colliders on child objects of piece
// objects, one ball resting (asleep) among them.
void BM_FixedStepManyColliders(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  PhysicsWorld* world = engine.AddSystem<PhysicsWorld>();
  for (int i = 0; i < n; ++i) {
    GameObject* piece = GameObject::Create("Piece");
    piece->transform()->SetPosition({(i % 20) * 4.0f, 0.0f, (i / 20) * 4.0f});
    GameObject* rail = GameObject::Create("Rail", piece->transform());
    rail->transform()->localPosition = Vector3(1.3f, 0.15f, 0.0f);
    rail->AddComponent<BoxCollider>()->size = Vector3(0.2f, 0.3f, 4.0f);
  }
  GameObject* floor = GameObject::Create("Floor");
  floor->AddComponent<BoxCollider>()->size = Vector3(200.0f, 0.2f, 200.0f);
  floor->transform()->SetPosition({0.0f, -0.1f, 0.0f});
  GameObject* ballObject = GameObject::Create("Ball");
  ballObject->transform()->SetPosition({0.0f, 0.1f, 0.0f});
  BuildBatch([&] {
    ballObject->AddComponent<Rigidbody>();
    ballObject->AddComponent<SphereCollider>()->radius = 0.1f;
  });
  for (int i = 0; i < 60; ++i) world->Simulate(0.02f);
  for (auto _ : state) world->Simulate(0.02f);
}
BENCHMARK(BM_FixedStepManyColliders)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
