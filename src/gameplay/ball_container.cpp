/*
 * Start obtains the ball, publishes it, has it wire itself, and only then asks Start_Game to place
 * it.
 */
#include "gameplay/ball_container.h"

#include "gameplay/assign_player_ball.h"
#include "gameplay/start_game.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

Ref<GameObject> Ball_Container::Ball;
Ref<GameObject> Ball_Container::Ball_Opponent;

void Ball_Container::Start() {
  GameObject* ball = nullptr;
  if (PlayerPrefs::GetInt(kGameType, 0) != 0) {
    ball = GameObject::FindWithTag("Ball_1");
  } else if (Template t = Resources::Load("Ball_1_Prefab")) {
    ball = Instantiate(t);
  }
  // Assigned even when null, so a reference from an earlier scene doesn't linger.
  Ball = ball;
  if (!ball) return;
  if (auto* assign = ball->GetComponent<AssignPlayerBall>()) {
    // Set before the call so that AssignBallNow uses this container's references.
    assign->BCo = this;
    assign->AssignBallNow();
  }
  if (SG) SG->SetPlayerBallPosition(ball);
}

}  // namespace game
