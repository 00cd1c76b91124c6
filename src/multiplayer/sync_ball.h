// SyncBall: the ball stream of a match. On each player's own networked ball it writes the ball's
// position and rotation at the room client's stream rate; on the copy of the opponent's ball it
// keeps the last values received and every frame closes the share UpdateSpeed of the gap to them
// (no extrapolation, no timestamps).
#pragma once

#include <cstdint>

#include "platform/core/core.h"
#include "platform/net/client/room_client.h"

namespace game {

class SyncBall : public qf::Component {
 public:
  qf::Vector3 NewPos{0.0f};
  qf::Quaternion NewRot{1.0f, 0.0f, 0.0f, 0.0f};
  float UpdateSpeed = 0.2f;
  bool isStarted = true;
  bool isMultiplayer = false;
  // The see-through look of the opponent's ball.
  qf::Color C = qf::Color(1.0f, 1.0f, 1.0f, 0.45f);

  // The networked object this ball is, and whether this phone owns it.
  int32_t ObjectId = 0;
  bool IsMine = false;
  qf::RoomClient* Client = nullptr;

  void Update() override;
  // The stream: the owner writes position then rotation; the other phone reads them in that order.
  bool Write(qf::Args& values) const;
  void Read(const qf::Args& values);
  bool Streaming() const;
};

}  // namespace game
