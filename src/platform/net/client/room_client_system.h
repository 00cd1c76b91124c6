// RoomClientSystem: the engine system that owns the game's RoomClient and polls it at the start of
// every frame, so every room callback reaches the game's components on the main thread during the
// frame. Components reach the client through Engine::GetSystem<RoomClientSystem>()->client().
#pragma once

#include "platform/core/engine_system.h"
#include "platform/net/client/room_client.h"

namespace qf {

class RoomClientSystem final : public EngineSystem {
 public:
  explicit RoomClientSystem(RoomClientSettings settings = {}) : client_(std::move(settings)) {}
  void OnFrameBegin() override { client_.Poll(); }
  RoomClient& client() { return client_; }

 private:
  RoomClient client_;
};

}  // namespace qf
