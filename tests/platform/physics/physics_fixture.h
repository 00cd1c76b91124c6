// Small scene builders shared by the physics tests: an engine with a world, balls, meshes,
// boxes, and a component that records what the physics callbacks delivered.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/physics/physics.h"

namespace qf::test {

inline constexpr float kBallRadius = 0.1f;  // the game's ball

struct PhysicsScene {
  Engine engine;
  PhysicsWorld* world;
  explicit PhysicsScene(const PhysicsSettings& s = {}) { world = engine.AddSystem<PhysicsWorld>(s); }
  int fixedStep() const { return static_cast<int>(std::lround(engine.time.fixedTime / engine.time.fixedDeltaTime)); }
  // Runs frames until n more fixed steps have happened.
  void Steps(int n) {
    int until = fixedStep() + n;
    engine.RunUntil([&] { return fixedStep() >= until; }, n * 0.05f + 1.0f);
  }
};

inline std::shared_ptr<PhysicMaterial> Felt(float rolling = 0.08f) {
  auto m = std::make_shared<PhysicMaterial>("felt");
  m->dynamicFriction = m->staticFriction = 0.6f;
  m->rollingFriction = rolling;
  return m;
}

inline std::shared_ptr<PhysicMaterial> Slick() {
  auto m = std::make_shared<PhysicMaterial>("slick");
  m->dynamicFriction = m->staticFriction = 0.0f;
  m->frictionCombine = PhysicMaterialCombine::Minimum;
  return m;
}

// A flat grid in the XZ plane at height y, nx × nz cells, each cell with its own four vertices
// (as merged course pieces are before welding). Wound clockwise seen from above (+Y).
inline std::shared_ptr<MeshData> GridMesh(float x0, float z0, float sizeX, float sizeZ, int nx, int nz, float y = 0.0f) {
  auto m = std::make_shared<MeshData>();
  m->name = "grid";
  float dx = sizeX / nx, dz = sizeZ / nz;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < nz; ++j) {
      uint32_t b = static_cast<uint32_t>(m->positions.size());
      float x = x0 + i * dx, z = z0 + j * dz;
      m->positions.push_back({x, y, z});
      m->positions.push_back({x, y, z + dz});
      m->positions.push_back({x + dx, y, z + dz});
      m->positions.push_back({x + dx, y, z});
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(b + k);
    }
  return m;
}

inline GameObject* MakeMesh(const std::shared_ptr<MeshData>& mesh, const std::shared_ptr<PhysicMaterial>& mat,
                            Vector3 pos = Vector3(0.0f), Quaternion rot = Quaternion(1, 0, 0, 0), int layer = 0) {
  GameObject* go = GameObject::Create(mesh ? mesh->name : "mesh");
  go->transform()->SetPosition(pos);
  go->transform()->SetRotation(rot);
  go->SetLayer(layer);
  auto* mc = go->AddComponent<MeshCollider>();
  mc->sharedMesh = mesh;
  mc->sharedMaterial = mat;
  return go;
}

inline GameObject* MakeBox(const std::string& name, Vector3 pos, Vector3 size,
                           const std::shared_ptr<PhysicMaterial>& mat = nullptr, int layer = 0,
                           Quaternion rot = Quaternion(1, 0, 0, 0)) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(pos);
  go->transform()->SetRotation(rot);
  go->SetLayer(layer);
  auto* bc = go->AddComponent<BoxCollider>();
  bc->size = size;
  bc->sharedMaterial = mat;
  return go;
}

inline Rigidbody* MakeBall(Vector3 pos, float radius = kBallRadius, const std::shared_ptr<PhysicMaterial>& mat = nullptr,
                           int layer = 0) {
  GameObject* go = GameObject::Create("Ball");
  go->transform()->SetPosition(pos);
  go->SetLayer(layer);
  Rigidbody* rb = nullptr;
  BuildBatch([&] {
    rb = go->AddComponent<Rigidbody>();
    rb->mass = 0.05f;
    rb->angularDrag = 0.0f;
    rb->maxAngularVelocity = 400.0f;
    rb->collisionDetectionMode = CollisionDetectionMode::Continuous;
    auto* sc = go->AddComponent<SphereCollider>();
    sc->radius = radius;
    sc->sharedMaterial = mat;
  });
  return rb;
}

// Records every physics callback its object receives, with the fixed step it came in.
struct Recorder : Component {
  struct Entry {
    std::string what;
    std::string other;
    long long step;
  };
  std::vector<Entry> log;
  std::vector<Collision> collisions;
  int Count(const std::string& what) const {
    int n = 0;
    for (auto& e : log) n += e.what == what;
    return n;
  }
  long long Step() const {
    const auto& t = gameObject()->engine()->time;
    return std::llround(t.fixedTime / t.fixedDeltaTime);
  }
  void Add(const char* what, Collider* other) { log.push_back({what, other ? other->gameObject()->name() : "?", Step()}); }
  void OnTriggerEnter(Collider* o) override { Add("TriggerEnter", o); }
  void OnTriggerStay(Collider* o) override { Add("TriggerStay", o); }
  void OnTriggerExit(Collider* o) override { Add("TriggerExit", o); }
  void OnCollisionEnter(const Collision& c) override {
    Add("CollisionEnter", c.collider);
    collisions.push_back(c);
  }
  void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c.collider); }
  void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.collider); }
};

// Runs until the body sleeps (at most maxSeconds); returns whether it did.
inline bool SettleAsleep(PhysicsScene& s, Rigidbody* rb, float maxSeconds = 5.0f) {
  return s.engine.RunUntil([&] { return rb->IsSleeping(); }, maxSeconds);
}

}  // namespace qf::test
