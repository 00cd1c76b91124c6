// Start_Game: on the main camera. Puts the player's ball on "startposition" with the aim pivot
// facing the start's forward axis, and dresses the level: course skin on R1, ball mesh and skin,
// the flag cloth's material (0.6 s), the trail back on after 1 s so the jump leaves no streak.
#pragma once

#include <memory>

#include "platform/core/core.h"

namespace qf {
class Renderer;
class Cloth;
class Material;
}  // namespace qf

namespace game {

class Skins_Container;

class Start_Game : public qf::Component {
 public:
  qf::Ref<qf::GameObject> Ball;
  qf::Ref<qf::Transform> Start_Pos;
  qf::Ref<qf::Transform> Ball_Follower;
  qf::Template MagnetPrefab;
  int SelectedBall = 1;
  qf::Ref<qf::Renderer> R1;
  qf::Ref<Skins_Container> SC;
  qf::Ref<qf::Cloth> C;
  std::shared_ptr<qf::Material> FlagMatNew;
  // In a match: this phone is the room's master (its ball starts on the left).
  bool IsRoomMaster = true;

  void Start() override;

  void SetPlayerBallPosition(qf::GameObject* B);
  // Sends this player's ball skin (0-based) to the opponent, whose copy of this ball wears it;
  // returns it.
  int SyncSkinsAmongPlayers() const;
  void ApplySkinToOpponentBall(int SkinNumber);

  // Timer targets.
  void FindNow();
  void EnableTail();

 private:
  void SetBallSkin();
  void Dress(qf::GameObject* ball, int skinIndex);
};

}  // namespace game
