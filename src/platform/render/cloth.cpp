/*
 * Simulates a hanging sheet as a grid of particles in world space and hands it to the renderer as
 * a mesh. LateUpdate drives it: it builds the grid when needed, runs fixed Step calls or carries a
 * frozen shape along, then RebuildMesh copies the particles into geometry_, which Collect offers
 * for drawing. Velocity is not stored; it is the gap between pos_ and prev_, so code that places a
 * particle must write both or the sheet gets a kick.
 */
#include "platform/render/cloth.h"

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/mesh_tools.h"

namespace qf {
namespace {
constexpr float kStep = 1.0f / 90.0f;
constexpr int kMaxSteps = 6;  // after a long stall the sheet catches up at most this far
}  // namespace

Cloth::Cloth() {
  auto m = Material::Make(Color::White());
  m->doubleSided = true;
  m->specular = 0.1f;
  SetSharedMaterial(m);
}

Vector3 Cloth::RestLocal(int i, int j) const {
  return {static_cast<float>(i) / cols_ * width, static_cast<float>(j) / rows_ * height, 0.0f};
}

void Cloth::Build() {
  cols_ = std::clamp(resolution, 1, 64);
  // Rows are chosen so that cells stay nearly square: 14 columns on a 1.2 by 0.8 sheet give 14 *
  // 0.8 / 1.2 = 9.33, so 9 rows.
  rows_ = std::clamp(static_cast<int>(std::round(cols_ * height / std::max(width, 1e-3f))), 1, 64);
  builtWidth_ = width;
  builtHeight_ = height;
  Reset();
}

void Cloth::Reset() {
  // Build calls back into Reset, but by then cols_ is at least 1, so the two cannot loop.
  if (cols_ == 0) {
    Build();
    return;
  }
  Matrix4 model = transform()->localToWorldMatrix();
  pos_.resize((cols_ + 1) * (rows_ + 1));
  for (int j = 0; j <= rows_; ++j)
    for (int i = 0; i <= cols_; ++i) pos_[Index(i, j)] = Vector3(model * Vector4(RestLocal(i, j), 1.0f));
  prev_ = pos_;
  frozenLocal_.clear();
  RebuildMesh();
}

Vector3 Cloth::ParticlePosition(int i, int j) const {
  if (pos_.empty()) return transform()->position();
  return pos_[Index(std::clamp(i, 0, cols_), std::clamp(j, 0, rows_))];
}

void Cloth::Start() {
  if (cols_ == 0) Build();
}

void Cloth::LateUpdate() {
  if (cols_ == 0 || width != builtWidth_ || height != builtHeight_) Build();
  Matrix4 model = transform()->localToWorldMatrix();
  if (!useSimulation) {
    // Frozen: keep the shape in the object's space.
    if (wasSimulating_ || frozenLocal_.size() != pos_.size()) {
      // Taken on the first frozen frame, or after Reset has emptied the stored shape. Using this
      // frame's matrix leaves the sheet where it hangs at that moment.
      Matrix4 inv = glm::inverse(model);
      frozenLocal_.resize(pos_.size());
      for (size_t k = 0; k < pos_.size(); ++k) frozenLocal_[k] = Vector3(inv * Vector4(pos_[k], 1.0f));
    }
    // Setting prev_ as well leaves no velocity, so the sheet starts from rest when simulation
    // resumes.
    for (size_t k = 0; k < pos_.size(); ++k) pos_[k] = prev_[k] = Vector3(model * Vector4(frozenLocal_[k], 1.0f));
    wasSimulating_ = false;
    RebuildMesh();
    return;
  }
  wasSimulating_ = true;
  accumulator_ = std::min(accumulator_ + Time::deltaTime(), kStep * kMaxSteps);
  while (accumulator_ >= kStep) {
    Step(kStep, model);
    accumulator_ -= kStep;
  }
  RebuildMesh();
}

void Cloth::Step(float dt, const Matrix4& model) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  Vector3 base = externalAcceleration + (useGravity ? Vector3(0, -gravity, 0) : Vector3(0.0f));
  // One gust per step for the whole sheet plus a little per particle, so it ripples.
  Vector3 gust = randomAcceleration * Vector3(unit(rng_), unit(rng_), unit(rng_));
  const float keep = 1.0f - Mathf::Clamp01(damping);
  for (int j = 0; j <= rows_; ++j)
    for (int i = 1; i <= cols_; ++i) {
      int k = Index(i, j);
      Vector3 jitter = randomAcceleration * 0.5f * Vector3(unit(rng_), unit(rng_), unit(rng_));
      Vector3 acc = base + gust + jitter;
      Vector3 p = pos_[k];
      // Verlet step: the last move, scaled by keep, is repeated and the acceleration added. Column
      // 0 is left out because it is pinned below.
      pos_[k] = p + (p - prev_[k]) * keep + acc * dt * dt;
      prev_[k] = p;
    }
  // The pinned edge follows the object.
  for (int j = 0; j <= rows_; ++j) {
    int k = Index(0, j);
    prev_[k] = pos_[k] = Vector3(model * Vector4(RestLocal(0, j), 1.0f));
  }
  Vector3 s = glm::abs(transform()->lossyScale());
  // Particles are in world space, so rest lengths take the object's scale; abs keeps them positive
  // under a mirrored scale.
  const float dx = width / cols_ * s.x, dy = height / rows_ * s.y, diag = std::sqrt(dx * dx + dy * dy);
  auto relax = [&](int a, int b, float rest, float stiffness) {
    Vector3 d = pos_[b] - pos_[a];
    float len = Vec3::Magnitude(d);
    if (len < 1e-6f) return;
    // Each end takes half the error. With len 1.2, rest 1.0 and stiffness 1, both move 0.1; a
    // pinned end passes its share to the other.
    Vector3 corr = d * ((len - rest) / len * 0.5f * stiffness);
    bool pinA = a % (cols_ + 1) == 0, pinB = b % (cols_ + 1) == 0;
    if (pinA && pinB) return;
    if (pinA) pos_[b] -= corr * 2.0f;
    else if (pinB) pos_[a] += corr * 2.0f;
    else {
      pos_[a] += corr;
      pos_[b] -= corr;
    }
  };
  for (int it = 0; it < std::max(iterations, 1); ++it)
    for (int j = 0; j <= rows_; ++j)
      for (int i = 0; i <= cols_; ++i) {
        if (i < cols_) relax(Index(i, j), Index(i + 1, j), dx, 1.0f);
        if (j < rows_) relax(Index(i, j), Index(i, j + 1), dy, 1.0f);
        if (i < cols_ && j < rows_) {
          relax(Index(i, j), Index(i + 1, j + 1), diag, 0.5f);
          relax(Index(i + 1, j), Index(i, j + 1), diag, 0.5f);
        }
        // Links that skip a particle resist folding, weakly enough that the sheet still bends.
        if (i + 2 <= cols_) relax(Index(i, j), Index(i + 2, j), dx * 2, 0.25f);
        if (j + 2 <= rows_) relax(Index(i, j), Index(i, j + 2), dy * 2, 0.25f);
      }
}

void Cloth::RebuildMesh() {
  MeshData& g = geometry_;
  g.name = "Cloth";
  g.positions = pos_;
  if (g.uvs.size() != pos_.size()) {
    g.uvs.resize(pos_.size());
    for (int j = 0; j <= rows_; ++j)
      for (int i = 0; i <= cols_; ++i)
        g.uvs[Index(i, j)] = {static_cast<float>(i) / cols_, static_cast<float>(j) / rows_};
    g.indices.clear();
    for (int j = 0; j < rows_; ++j)
      for (int i = 0; i < cols_; ++i) {
        uint32_t a = Index(i, j), b = Index(i + 1, j), c = Index(i, j + 1), d = Index(i + 1, j + 1);
        // Clockwise seen from the object's -Z side (its front, facing a camera behind it).
        g.indices.insert(g.indices.end(), {a, c, b, b, c, d});
      }
  }
  MeshTools::RecalculateNormals(g);
}

void Cloth::Collect(const RenderView& view, DrawList& out) {
  if (geometry_.empty() || materials.empty() || !materials[0]) return;
  PointBounds b;
  for (const Vector3& p : pos_) b.Add(p);
  if (!view.BoundsVisible(b, 0.0f)) return;
  DrawItem item;
  item.mesh = &geometry_;
  item.material = materials[0].get();
  // One particle stands for the whole sheet in sorting. The item's model matrix stays identity
  // because the positions are already in world space.
  item.depth = view.Depth(pos_[pos_.size() / 2]);
  item.queue = materials[0]->renderQueue;
  out.Add(item);
}

}  // namespace qf
