/*
 * Each trigger contact is logged, and those carrying the collectible tag are remembered and passed
 * to their coin component.
 */
#include "gameplay/ball_trigger_detect.h"

#include "multiplayer/multiplayer_coin_collect.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace game {
using namespace qf;

void BallTriggerDetect::OnTriggerEnter(Collider* other) {
  if (!other) return;
  GameObject* go = other->gameObject();
  Debug::Log(go->name());
  if (!go->CompareTag("MultiplayerCollectible")) return;
  // Stored before the component lookup, so it is set even when the tagged object has no coin
  // component.
  LastCollectible = go;
  if (auto* coin = go->GetComponent<MultiplayerCoinCollect>()) coin->OnCollectThis();
}

}  // namespace game
