// Spinning obstacles.
#include "course/obstacles/spinners.h"

#include <random>

namespace game {

void TurnLocalAxis(qf::Transform* t, int axis, float degrees) {
  qf::Vector3 a(0.0f);
  a[axis] = 1.0f;
  // Applied in the object's own frame, so only the chosen angle changes.
  t->localRotation = glm::normalize(t->localRotation * qf::Quat::AngleAxis(degrees, a));
}

void Rotating_Obstacle::Start() {
  std::random_device rd;
  std::mt19937 rng(rd());
  int lo = std::min(SpeedMin, SpeedMax), hi = std::max(SpeedMin, SpeedMax);
  Speed = std::uniform_int_distribution<int>(lo, hi)(rng);
  if (std::uniform_int_distribution<int>(0, 1)(rng) == 1) Speed = -Speed;
}

void Rotating_Obstacle::Update() {
  if (!Obj) return;
  TurnLocalAxis(Obj.get(), static_cast<int>(RotatingAxis), -Speed * qf::Time::deltaTime());
}

void Rotor::Update() { TurnLocalAxis(transform(), 2, Speed * qf::Time::deltaTime()); }

void RotatingFan::Update() { TurnLocalAxis(transform(), 2, -Speed * qf::Time::deltaTime()); }

}  // namespace game
