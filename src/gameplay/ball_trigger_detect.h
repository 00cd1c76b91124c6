// BallTriggerDetect: the ball's trigger probe. Logs the name of whatever it touches; in a match
// the coin pick-up (objects tagged "MultiplayerCollectible") is collected by the match layer.
#pragma once

#include "platform/core/core.h"

namespace game {

class BallTriggerDetect : public qf::Component {
 public:
  void OnTriggerEnter(qf::Collider* other) override;
  // The last collectible touched (the match layer collects it).
  qf::Ref<qf::GameObject> LastCollectible;
};

}  // namespace game
