// Helpers for the room tests: a service on an ephemeral loopback port, a listener that records
// what a client reports, a pump that polls clients until a condition holds, and a raw ENet peer
// that sends hand-made bytes.
#pragma once

#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/client/room_client.h"
#include "platform/net/relay/memory_directory.h"
#include "platform/net/relay/room_service.h"
#include "platform/net/wire/codec.h"

namespace qf::testing {

// Runs a room service on a loopback port and drives it over real sockets, either with RoomClient
// objects or with a bare ENet peer. A test calls StartService, then passes the returned port to
// TestClient::ConnectTo or RawPeer::Connect. Results show up while a pump loop calls Poll or
// Service, so a test has to pump before it checks a Recorder or RawPeer::received. ServiceLog is
// locked because the service writes to it from its own thread, while Recorder and RawPeer hold no
// lock and belong to the thread that pumps them.
inline constexpr const char* kApp = "Brackenmoor_v3";

// A UDP port nobody listens on right now (the kernel's pick, released at once).
inline uint16_t FreeUdpPort() {
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero from the initializer, which asks the kernel to choose one; getsockname
  // then reads back the number it chose.
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  close(s);
  return ntohs(a.sin_port);
}

// Collects the service's log lines (the tests run services on other threads).
struct ServiceLog {
  std::mutex mutex;
  std::vector<std::string> lines;
  net::LogFunction Function() {
    // The function captures this, so the ServiceLog must stay at one address and outlive whatever
    // still logs through it.
    return [this](net::LogLevel, const std::string& line) {
      std::lock_guard lock(mutex);
      lines.push_back(line);
    };
  }
  size_t Count(const std::string& part) {
    std::lock_guard lock(mutex);
    size_t n = 0;
    // Adds one for each line that contains the text, so a line holding it twice still counts once.
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

struct TestService {
  // Declared before thread, and so destroyed after it: the service's log function writes into this
  // object until the thread member is gone.
  ServiceLog log;
  net::RoomServiceThread thread;
  uint16_t port() const { return thread.port(); }
};

// The service lives on the heap so that its log keeps its address when the pointer is returned to
// the test.
inline std::unique_ptr<TestService> StartService(std::function<void(net::RoomServiceOptions&)> tweak = {},
                                                 std::shared_ptr<net::RoomDirectory> directory = {}) {
  auto service = std::make_unique<TestService>();
  net::RoomServiceOptions options;
  options.bindAddress = "127.0.0.1";
  options.port = 0;
  options.log = service->log.Function();
  // Runs after the defaults are set, so a test can replace any of them, the log function included.
  if (tweak) tweak(options);
  std::string error;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in this
  // function. A failed start marks the test as failed but still returns the service object.
  EXPECT_TRUE(service->thread.Start(options, std::move(directory), &error)) << error;
  return service;
}

// Records every callback as a short line ("joined", "entered 2", "call 2 M", ...).
struct Recorder : RoomClientListener {
  std::vector<std::string> events;
  // Filled in step with the "call ..." events: the third entry here belongs to the third such
  // event.
  std::vector<Args> callArgs;
  // State updates go here only and add nothing to events, so wait for them by looking at this
  // list.
  std::vector<std::pair<int32_t, Args>> states;
  std::vector<RoomObject> objects;
  // Holds a real cause only after a "disconnected" event; until then it is just this starting
  // value.
  DisconnectCause lastCause = DisconnectCause::ClientDisconnected;
  // Shared by the random, create and join failures; the matching event tells which of them set it.
  int lastFailure = 0;

  // Compares whole strings, unlike ServiceLog::Count: with "entered 2" recorded, Has("entered") is
  // false.
  bool Has(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
  size_t CountOf(const std::string& e) const { return std::count(events.begin(), events.end(), e); }

  void OnConnectedToMaster() override { events.push_back("master"); }
  void OnDisconnected(DisconnectCause cause) override { lastCause = cause; events.push_back("disconnected"); }
  void OnJoinRandomFailed(int code, const std::string&) override { lastFailure = code; events.push_back("random failed"); }
  void OnCreateRoomFailed(int code, const std::string&) override { lastFailure = code; events.push_back("create failed"); }
  void OnJoinRoomFailed(int code, const std::string&) override { lastFailure = code; events.push_back("join failed"); }
  void OnCreatedRoom() override { events.push_back("created"); }
  void OnJoinedRoom() override { events.push_back("joined"); }
  void OnLeftRoom() override { events.push_back("left"); }
  void OnPlayerEnteredRoom(const RoomPlayer& p) override { events.push_back("entered " + std::to_string(p.actor)); }
  void OnPlayerLeftRoom(const RoomPlayer& p) override { events.push_back("player left " + std::to_string(p.actor)); }
  void OnObjectCreated(const RoomObject& o) override { objects.push_back(o); events.push_back("object " + o.templateName); }
  void OnObjectRemoved(int32_t) override { events.push_back("object removed"); }
  void OnRemoteCall(int sender, int, const std::string& method, const Args& args) override {
    callArgs.push_back(args);
    events.push_back("call " + std::to_string(sender) + " " + method);
  }
  void OnState(int32_t id, const Args& values) override { states.emplace_back(id, values); }
};

// Polls the clients (about every millisecond) until done() holds or the time is up.
inline bool PumpUntil(std::vector<RoomClient*> clients, const std::function<bool()>& done, double seconds = 5) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    for (RoomClient* c : clients) c->Poll();
    // Checked after every client has been polled once, so done() sees the effects of the whole
    // round.
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One last check, for a condition that came true during the final sleep or a time limit that
  // left no room for a single round.
  return done();
}

// The condition never holds, so the clients are polled for the full time.
inline void PumpFor(std::vector<RoomClient*> clients, double seconds) {
  PumpUntil(clients, [] { return false; }, seconds);
}

// A client with its recorder, connected to a test service.
struct TestClient {
  Recorder rec;
  RoomClient client;
  // The client gets the address of rec, so a TestClient must stay where it was built. rec is
  // declared first so that it outlives client.
  explicit TestClient(RoomClientSettings settings = {}) : client(std::move(settings)) { client.AddListener(&rec); }
  bool ConnectTo(uint16_t port, const std::string& app = kApp, const std::string& user = {}) {
    client.Connect("127.0.0.1", port, app, user);
    return PumpUntil({&client}, [&] { return client.IsConnected(); });
  }
};

// A bare ENet peer for hand-made bytes.
struct RawPeer {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  bool connected = false;
  bool disconnected = false;
  uint32_t disconnectData = 0;
  std::vector<net::Message> received;

  // No address makes this a client-only host with room for one peer; the two zeros leave bandwidth
  // unlimited.
  RawPeer() { host = enet_host_create(nullptr, 1, net::kChannelCount, 0, 0); }
  ~RawPeer() {
    // The reset drops the connection without telling the service, which is left to notice by
    // timeout. After a disconnect event ENet has already reset the peer.
    if (peer && connected && !disconnected) enet_peer_reset(peer);
    if (host) enet_host_destroy(host);
  }
  bool Connect(uint16_t port, double seconds = 3) {
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    // This only starts the handshake; connected turns true when Service sees the connect event.
    peer = enet_host_connect(host, &address, net::kChannelCount, 0);
    return PumpUntil([&] { return connected; }, seconds);
  }
  void Service() {
    ENetEvent ev;
    // A zero timeout makes this return at once, so the loop drains what is waiting and ends when
    // there is no event or an error.
    while (enet_host_service(host, &ev, 0) > 0) {
      if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
        disconnected = true;
        // The number the other side gave when it closed the connection.
        disconnectData = ev.data;
      }
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        auto d = net::Decode(ev.packet->data, ev.packet->dataLength);
        // Bytes that do not decode are dropped without a trace, so received holds only valid
        // messages, in order of arrival.
        if (d.message) received.push_back(std::move(*d.message));
        // A received packet belongs to the receiver, so it is freed whether or not it decoded.
        enet_packet_destroy(ev.packet);
      }
    }
  }
  bool PumpUntil(const std::function<bool()>& done, double seconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  void SendBytes(const std::vector<uint8_t>& bytes, uint8_t channel = net::kReliableChannel) {
    // The packet takes its own copy of the bytes. Only the reliable channel gets the reliable
    // flag; anything sent on another channel may be lost.
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), channel == net::kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0);
    enet_peer_send(peer, channel, p);
    // Sends now instead of waiting for the next Service call.
    enet_host_flush(host);
  }
  template <class T>
  void Send(const T& message, uint8_t channel = net::kReliableChannel) {
    std::vector<uint8_t> bytes;
    // On a failed encode this returns from Send, and nothing goes out.
    ASSERT_TRUE(net::Encode(message, bytes));
    SendBytes(bytes, channel);
  }
  // Searches from the newest message back. The pointer refers into received, so it may dangle once
  // another message is added; use it before pumping again.
  template <class T>
  const T* Last() const {
    for (auto it = received.rbegin(); it != received.rend(); ++it)
      if (auto* m = std::get_if<T>(&*it)) return m;
    return nullptr;
  }
  // A message of this type that arrived before the call also satisfies it; clear received first to
  // wait for a new one.
  template <class T>
  bool WaitFor(double seconds = 3) {
    return PumpUntil([&] { return Last<T>() != nullptr; }, seconds);
  }
};

}  // namespace qf::testing
