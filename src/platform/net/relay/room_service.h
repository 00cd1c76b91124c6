// RoomService: the room relay on one ENet host. Players connect with an application version and a
// user id, meet in rooms (random, created, by name), and the service relays their remote calls,
// networked objects and state stream to the other players of their room only. Rooms live in this
// process; a RoomDirectory (room_directory.h) tells other processes about them and sends clients
// to the process that hosts a room. Single-threaded: Poll() runs on the caller's thread.
//
// Protection: a connection that has not said hello within helloTimeout is dropped; every message is
// decoded by the shared, bounds-checked decoder; a malformed, oversized, over-rate or out-of-room
// message closes its sender only; data waiting for a slow receiver is capped per peer; ENet caps
// packet size, waiting reassembly data and peers per address.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/net/relay/room_directory.h"
#include "platform/net/relay/service_log.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetAddress ENetAddress;
typedef struct _ENetEvent ENetEvent;

namespace qf::net {

struct RoomServiceOptions {
  std::string bindAddress = "0.0.0.0";
  uint16_t port = 5055;            // 0 picks a free port (see RoomService::port())
  std::string advertiseHost;       // host given to redirected clients; default: the bind address,
                                   // or 127.0.0.1 when bound to every address
  int maxPeers = 1024;             // ENet allows at most 4095
  int maxPeersPerAddress = 64;
  int maxRoomPlayers = 16;
  int maxObjectsPerPlayer = 32;
  double helloTimeoutSeconds = 2.0;
  double rejoinWindowSeconds = 30.0;
  double quietSeconds = 2.5;       // a room whose waiting player is silent this long (clients ping
                                   // every second) is not offered to random joins
  double silentSeconds = 10.0;     // a greeted peer silent this long is dropped (its place kept for the
                                   // rejoin window): ENet alone may never time out a stalled peer;
                                   // as long as ENet's own longest timeout, so never stricter
  double messagesPerSecond = 120;  // sustained, per peer
  double messageBurst = 240;       // messages a peer may send at once
  size_t maxQueuedBytes = 256 * 1024;  // data waiting to be delivered to one peer
  double statsIntervalSeconds = 0;     // 0: no statistics lines
  double heartbeatSeconds = 5;         // directory announcements
  LogFunction log;                     // default: standard error
  // Test hook: ENet's raw-datagram intercept on this host (return 1 to drop a datagram).
  int (*intercept)(ENetHost* host, ENetEvent* event) = nullptr;
};

struct RoomServiceStats {
  uint64_t rooms = 0;
  uint64_t peers = 0;
  uint64_t messagesIn = 0;
  uint64_t messagesOut = 0;
  uint64_t bytesIn = 0;
  uint64_t bytesOut = 0;
  uint64_t peersClosed = 0;  // closed by the service for a fault or a limit
};

class RoomService {
 public:
  // Without a directory the service keeps its own in-memory one.
  explicit RoomService(RoomServiceOptions options, std::shared_ptr<RoomDirectory> directory = {});
  ~RoomService();
  RoomService(const RoomService&) = delete;
  RoomService& operator=(const RoomService&) = delete;

  // Binds the ENet host. False with a one-line reason when the address cannot be used.
  bool Start(std::string* error);
  // One pass: waits up to timeoutMs for traffic, handles everything that arrived, sends.
  void Poll(int timeoutMs);
  // Polls until stop becomes true, then closes every connection.
  void Run(const std::atomic<bool>& stop);
  void Shutdown();

  uint16_t port() const;
  const std::string& processId() const;
  // Safe to read from any thread.
  RoomServiceStats stats() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// A RoomService on its own thread: the game's in-process mode and the tests.
class RoomServiceThread {
 public:
  RoomServiceThread() = default;
  ~RoomServiceThread();
  bool Start(RoomServiceOptions options, std::shared_ptr<RoomDirectory> directory, std::string* error);
  void Stop();
  bool running() const { return thread_.joinable(); }
  uint16_t port() const { return service_ ? service_->port() : 0; }
  RoomService* service() { return service_.get(); }

 private:
  std::unique_ptr<RoomService> service_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace qf::net
