// Spinning obstacles.
#include "course/obstacles/spinners.h"

#include <algorithm>
#include <random>

namespace game {

void TurnLocalAxis(qf::Transform* t, int axis, float degrees) {
  qf::Vector3 a(0.0f);
  a[axis] = 1.0f;
  // Applied in the object's own frame, so only the chosen angle changes.
  t->localRotation = glm::normalize(t->localRotation * qf::Quat::AngleAxis(degrees, a));
}

void Rotating_Obstacle::Start() {
  // The draw is spelled out (not std::uniform_int_distribution, whose results differ between
  // standard libraries), so a seed means the same speed everywhere.
  std::mt19937 rng(Seed);
  int64_t lo = std::min(SpeedMin, SpeedMax), hi = std::max(SpeedMin, SpeedMax);
  uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  Speed = static_cast<int>(lo + static_cast<int64_t>(rng() % span));
  if (rng() & 1u) Speed = -Speed;
}

void Rotating_Obstacle::Update() {
  if (!Obj) return;
  TurnLocalAxis(Obj.get(), static_cast<int>(RotatingAxis), -Speed * qf::Time::deltaTime());
}

void Rotor::Update() { TurnLocalAxis(transform(), 2, Speed * qf::Time::deltaTime()); }

void RotatingFan::Update() { TurnLocalAxis(transform(), 2, -Speed * qf::Time::deltaTime()); }

}  // namespace game
