#include "gameplay/ball_trigger_detect.h"

#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace game {
using namespace qf;

void BallTriggerDetect::OnTriggerEnter(Collider* other) {
  if (!other) return;
  GameObject* go = other->gameObject();
  Debug::Log(go->name());
  if (go->CompareTag("MultiplayerCollectible")) LastCollectible = go;
}

}  // namespace game
