// BallTriggerDetect: the ball's trigger probe. Logs the name of whatever it touches; in a match
// it picks up the coins it touches (objects tagged "MultiplayerCollectible").
#pragma once

#include "platform/core/core.h"

namespace game {

class BallTriggerDetect : public qf::Component {
 public:
  void OnTriggerEnter(qf::Collider* other) override;
  // The last collectible touched.
  qf::Ref<qf::GameObject> LastCollectible;
};

}  // namespace game
