/*
 * Simulates short-lived particles on the CPU and turns them into a single quad mesh for drawing.
 * Emit appends to particles_, Update moves, ages and removes them, and Collect rebuilds geometry_
 * from the survivors and queues it as one draw item. That item points at geometry_ itself, so its
 * contents hold only until the next Collect, which overwrites them.
 */
#include "platform/render/particle_burst.h"

#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace qf {

ParticleBurst::ParticleBurst() { SetShape(ParticleShape::Confetti); }

// Builds a fresh material each time, so changes made to the previous one are lost. Assigning shape
// directly switches the geometry but keeps the old blending.
void ParticleBurst::SetShape(ParticleShape s) {
  shape = s;
  auto m = Material::Make(Color::White(), s == ParticleShape::Sparks ? MaterialMode::Additive : MaterialMode::Unlit);
  m->doubleSided = true;
  m->color.a = 0.999f;  // confetti fades, so it draws in the blended pass
  SetSharedMaterial(m);
}

// minstd_rand starts at 1, not 0, so min() is subtracted to make the fraction run from 0 to 1,
// both ends possible.
float ParticleBurst::Rand(float lo, float hi) {
  return lo + (hi - lo) * (static_cast<float>(rng_() - rng_.min()) / static_cast<float>(rng_.max() - rng_.min()));
}

void ParticleBurst::OnEnable() {
  if (emitOnEnable > 0) Emit(emitOnEnable);
}

void ParticleBurst::Emit(int count) {
  if (count <= 0) return;
  count = std::min(count, 5000);  // a burst, not a flood
  Vector3 origin = transform()->position();
  Quaternion rot = transform()->rotation();
  for (int i = 0; i < count; ++i) {
    // Uniform direction inside the cone around +Y.
    float cosMax = std::cos(Mathf::Clamp(spreadAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
    // Picking the cosine evenly, not the angle, spreads directions evenly over the cone's cap; at
    // 35 degrees c runs from about 0.82 to 1.
    float c = Rand(cosMax, 1.0f), s = std::sqrt(std::max(0.0f, 1 - c * c)), a = Rand(0, 2 * Mathf::PI);
    Vector3 dir = rot * Vector3(s * std::cos(a), c, s * std::sin(a));
    Particle p;
    p.position = origin;
    p.velocity = dir * speed * (1.0f + Rand(-speedJitter, speedJitter));
    p.spinAxis = Vec3::Normalized(Vector3(Rand(-1, 1), Rand(-1, 1), Rand(-1, 1)) + Vector3(0, 0, 0.01f));
    p.angle = Rand(0, 360);
    p.spinRate = Rand(180, 720) * (Rand(0, 1) < 0.5f ? -1.0f : 1.0f);
    p.age = 0;
    // The floor keeps life above zero even with a large jitter; Collect divides by it.
    p.life = std::max(0.05f, lifetime * (1.0f + Rand(-lifetimeJitter, lifetimeJitter)));
    p.size = size * (1.0f + Rand(-sizeJitter, sizeJitter));
    // Staying below 1 keeps the index in range: with six colours the largest value is 5.9994,
    // which truncates to 5.
    p.color = colors.empty() ? Color::White() : colors[static_cast<size_t>(Rand(0, 0.9999f) * colors.size())];
    particles_.push_back(p);
  }
}

void ParticleBurst::Update() {
  float dt = Time::deltaTime();
  if (dt <= 0) return;
  // Exponential damping does not depend on the frame rate: two half steps multiply to the same
  // factor as one whole step.
  float damp = std::exp(-drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = p.velocity * damp + Vector3(0, -gravity * dt, 0);
    p.position += p.velocity * dt;
    p.angle += p.spinRate * dt;
  }
  // Runs after ageing, so each survivor has age below life and its fade in Collect stays above
  // zero.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleBurst::Collect(const RenderView& view, DrawList& out) {
  if (particles_.empty() || materials.empty() || !materials[0]) return;
  // A card reaches its size from its centre; a spark's streak grows with its speed.
  PointBounds b;
  float reach = 0.0f;
  for (const Particle& p : particles_) {
    b.Add(p.position);
    // The factor 1.2 covers a card's corners, which lie sqrt(1 + 0.6 * 0.6), about 1.17 sizes,
    // from its centre.
    reach = std::max(reach, std::max(p.size, Vec3::Magnitude(p.velocity) * 0.04f) * 1.2f);
  }
  if (!view.BoundsVisible(b, reach)) return;
  MeshData& g = geometry_;
  g.positions.clear();
  g.normals.clear();
  g.uvs.clear();
  g.colors.clear();
  g.indices.clear();
  Vector3 centre(0.0f);
  for (const Particle& p : particles_) {
    float t = p.age / p.life;
    // Opaque for the first 70% of life, then a linear fade: t = 0.85 gives 0.5.
    float fade = t < 0.7f ? 1.0f : 1.0f - (t - 0.7f) / 0.3f;
    Vector3 toEye = Vec3::Normalized(view.position - p.position);
    Vector3 corner[4];
    Color col = p.color;
    if (shape == ParticleShape::Confetti) {
      // A small card tumbling about its own axis; brighter when it faces the camera.
      Quaternion q = Quat::AngleAxis(p.angle, p.spinAxis);
      Vector3 u = q * Vector3(p.size, 0, 0), v = q * Vector3(0, p.size * 0.6f, 0);
      corner[0] = p.position - u - v;
      corner[1] = p.position + u - v;
      corner[2] = p.position + u + v;
      corner[3] = p.position - u + v;
      float facing = std::fabs(Vec3::Dot(q * Vector3(0, 0, 1), toEye));
      float k = 0.55f + 0.45f * facing;
      col = Color(col.r * k, col.g * k, col.b * k, fade);
    } else {
      // A streak along the velocity, facing the camera.
      Vector3 vel = p.velocity;
      float len = std::max(p.size, Vec3::Magnitude(vel) * 0.04f);
      Vector3 along = Vec3::Normalized(vel) * len;
      // A particle at rest has no direction to stretch along, so it becomes a vertical streak of
      // its own size.
      if (along == Vector3(0.0f)) along = Vector3(0, p.size, 0);
      Vector3 side = Vec3::Normalized(Vec3::Cross(along, toEye)) * (p.size * 0.35f);
      corner[0] = p.position - along - side;
      corner[1] = p.position - along + side;
      // The head of the streak sits at the particle's position and the tail trails one length
      // behind.
      corner[2] = p.position + side;
      corner[3] = p.position - side;
      col.a = fade;
    }
    uint32_t base = static_cast<uint32_t>(g.positions.size());
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
      g.positions.push_back(corner[k]);
      g.normals.push_back(toEye);
      g.uvs.push_back(uv[k]);
      g.colors.push_back(col);
    }
    g.indices.insert(g.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    centre += p.position;
  }
  DrawItem item;
  item.mesh = &g;
  item.material = materials[0].get();
  // The whole burst is sorted as one item, at the depth of its particles' mean position.
  item.depth = view.Depth(centre / static_cast<float>(particles_.size()));
  item.queue = materials[0]->renderQueue;
  out.Add(item);
}

}  // namespace qf
