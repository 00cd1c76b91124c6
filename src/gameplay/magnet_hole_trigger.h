// Magnet_Hole_Trigger: the capture volume over the cup. A slow ball that rolls over the rim is
// pushed down once and then pulled toward the centre and downward on every physics step, with its
// upward speed removed, so it cannot hop back out; a ball entering at MaxVelocity or faster is
// snapped onto the hole's centre and released 0.01 s later. Only the object tagged "Ball_1" counts.
#pragma once

#include "platform/core/core.h"

namespace qf {
class Rigidbody;
}

namespace game {

class Magnet_Hole_Trigger : public qf::Component {
 public:
  float Force = 1.5f;
  qf::Ref<qf::Rigidbody> R;
  float MaxVelocity = 100.1f;
  qf::Ref<qf::GameObject> ball;
  float oldDrag = 0.0f;
  // A capture is in progress (shared by every capture volume of the engines on this thread).
  static thread_local bool MagnetActive;

  void Start() override;
  void OnTriggerEnter(qf::Collider* other) override;
  void OnTriggerStay(qf::Collider* other) override;

  void StopNow();
  void returnBounciness();

 private:
  static qf::Rigidbody* PlayerBody(qf::Collider* other);
};

}  // namespace game
