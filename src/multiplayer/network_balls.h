// NetworkBalls: the game objects behind the room's networked balls. Each player creates its own
// ball ("Ball_1_Prefab") as a networked object; this phone builds a physical ball for its own and
// a physics-free, see-through copy (tag "Ball_2") for the opponent's, which follows the stream.
// Both survive the load into the match scene. When the room is left the opponent's copy goes at
// once and the own ball with the scene it is in (at once outside a match scene).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/core/core.h"
#include "platform/net/client/room_client.h"

namespace game {

class SyncBall;

class NetworkBalls {
 public:
  static constexpr const char* kTemplate = "Ball_1_Prefab";
  // Build index of the match scene, where a ball created anew is put straight into play.
  static constexpr int kMatchSceneIndex = 4;

  void SetClient(qf::RoomClient* client) { client_ = client; }

  // Creates this player's networked ball (after a rejoin: gives the existing ball its new network
  // identity). Returns the object id, 0 when not in a room.
  int32_t CreateOwnBall();
  void ObjectCreated(const qf::RoomObject& object);
  void ObjectRemoved(int32_t objectId);
  void State(int32_t objectId, const qf::Args& values);
  // The room was left: the opponent's copy goes now, the own ball with its scene.
  void LeftRoom();
  // A scene finished loading: balls of a room no longer joined go.
  void SceneLoaded();

  qf::GameObject* own() const { return own_.get(); }
  qf::GameObject* opponent() const { return opponent_.get(); }

 private:
  SyncBall* Attach(qf::GameObject* ball, int32_t id, bool mine);
  void MakeOpponentCopy(qf::GameObject* ball);
  void PutIntoPlay(qf::GameObject* ball);

  qf::RoomClient* client_ = nullptr;
  qf::Ref<qf::GameObject> own_, opponent_;
  int32_t ownId_ = 0, opponentId_ = 0;
  bool ownStale_ = false;  // left the room; goes with the next scene load
};

}  // namespace game
