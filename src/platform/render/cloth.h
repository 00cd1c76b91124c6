// Cloth: a small verlet sheet for flags. The sheet spans width x height in the object's local XY
// plane (x from the pole outward, y upward from the object's origin) and is pinned along x = 0,
// which follows the object. Wind is externalAcceleration plus randomAcceleration (a random
// amount in [-r, r] per axis, changing every step). With useSimulation off the sheet keeps its
// last shape and moves rigidly with the object. Texture u runs from the pole, v upward.
#pragma once

#include <random>
#include <vector>

#include "platform/render/renderer.h"

namespace qf {

class Cloth : public Renderer {
 public:
  Cloth();

  float width = 1.2f;
  float height = 0.8f;
  int resolution = 14;  // cells along the width; rows follow the aspect
  bool useSimulation = true;
  bool useGravity = true;
  float gravity = 9.81f;
  Vector3 externalAcceleration{0.0f};
  Vector3 randomAcceleration{0.0f};
  float damping = 0.015f;  // velocity lost per step
  int iterations = 8;

  // Back to the flat sheet at the object's current pose.
  void Reset();
  const MeshData& mesh() const { return geometry_; }
  int columns() const { return cols_; }
  int rows() const { return rows_; }
  // World position of a sheet point (column i, row j), for tests and attachments.
  Vector3 ParticlePosition(int i, int j) const;

  void Start() override;
  void LateUpdate() override;
  void Collect(const RenderView& view, DrawList& out) override;

 private:
  void Build();
  void Step(float dt, const Matrix4& model);
  void RebuildMesh();
  Vector3 RestLocal(int i, int j) const;
  int Index(int i, int j) const { return j * (cols_ + 1) + i; }

  int cols_ = 0, rows_ = 0;
  float builtWidth_ = 0, builtHeight_ = 0;
  std::vector<Vector3> pos_, prev_;
  std::vector<Vector3> frozenLocal_;  // shape kept while the simulation is off
  bool wasSimulating_ = true;
  float accumulator_ = 0;
  std::minstd_rand rng_{777u};
  MeshData geometry_;
};

}  // namespace qf
