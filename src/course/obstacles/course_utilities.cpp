// Small per-piece behaviours.
#include "course/obstacles/course_utilities.h"

#include <random>

#include "course/obstacles/spinners.h"

namespace game {

void StrikerRotation::Start() {
  // Spelled out rather than std::uniform_int_distribution, so a seed gives the same speed with
  // every standard library.
  std::mt19937 rng(Seed);
  SpeedRotation = -100 + static_cast<int>(rng() % 200u);
}

void StrikerRotation::Update() { TurnLocalAxis(transform(), 1, -static_cast<float>(SpeedRotation)); }

void LookAtCamForward::Update() {
  if (forwardTarget) transform()->LookAt(forwardTarget.get());
  if (ballPos) transform()->SetPosition(ballPos->position());
}

void Downward_Skywalk::Update() {
  transform()->localPosition.y -= 0.001f;
  SetEnabled(false);
}

void Replace_Hole_5::Start() { SetEnabled(false); }

void Replace_Hole_5::Update() {
  // One attempt per switching on: without the template the piece stays as it is.
  SetEnabled(false);
  qf::Template t = qf::Resources::Load(kTemplate);
  if (!t) {
    qf::Debug::LogWarning(std::string(kTemplate) + " Not found; " + name() + " kept");
    return;
  }
  qf::Transform* own = transform();
  G = qf::Instantiate(t, own->parent());
  G->transform()->localPosition = own->localPosition;
  G->transform()->localRotation = qf::Quat::Identity();
  G->transform()->localScale = qf::Vector3(2.0f);
  G->SetName(name());
  qf::Destroy(gameObject());
}

}  // namespace game
