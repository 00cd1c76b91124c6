// ParticleBurst: celebration effects. Emit(count) throws particles from the object's position
// in a cone around its up axis; they fly with gravity and drag, spin (confetti) or streak
// (sparks), and fade out at the end of their life. Simulated on the CPU in Update.
#pragma once

#include <random>
#include <vector>

#include "platform/render/renderer.h"

namespace qf {

enum class ParticleShape { Confetti, Sparks };

class ParticleBurst : public Renderer {
 public:
  ParticleBurst();

  ParticleShape shape = ParticleShape::Confetti;
  std::vector<Color> colors = {Color::Hex(0xFF4D6D), Color::Hex(0xFFD23F), Color::Hex(0x3BCEAC),
                               Color::Hex(0x4D9DE0), Color::Hex(0xA06CD5), Color::Hex(0xFFFFFF)};
  float speed = 5.0f;
  float speedJitter = 0.4f;     // fraction of speed
  float spreadAngle = 35.0f;    // cone half-angle in degrees
  float lifetime = 1.8f;
  float lifetimeJitter = 0.3f;  // fraction of lifetime
  float gravity = 6.0f;         // downward acceleration
  float drag = 1.2f;            // per second
  float size = 0.08f;
  float sizeJitter = 0.4f;
  int emitOnEnable = 0;         // particles emitted each time the object switches on

  // Replaces the shape's default material (unlit for confetti, additive for sparks).
  void SetShape(ParticleShape s);
  void Emit(int count);
  void Clear() { particles_.clear(); }
  int aliveCount() const { return static_cast<int>(particles_.size()); }
  void Seed(uint32_t seed) { rng_.seed(seed); }

  void OnEnable() override;
  void Update() override;
  void Collect(const RenderView& view, DrawList& out) override;

 private:
  struct Particle {
    Vector3 position, velocity, spinAxis;
    float angle, spinRate, age, life, size;
    Color color;
  };
  float Rand(float lo, float hi);
  std::vector<Particle> particles_;
  std::minstd_rand rng_{12345u};
  MeshData geometry_;
};

}  // namespace qf
