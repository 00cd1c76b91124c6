// Room service relay: the round trip of a 32-byte remote call through the service against the
// same trip through a bare ENet forwarder, and how many streaming two-player rooms one service
// process holds (relay latency percentiles, CPU and memory per room).
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/net/client/room_client.h"
#include "platform/net/relay/room_service.h"
#include "platform/net/wire/codec.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the service
// process inherits this environment.
extern char** environ;

namespace {

using namespace qf;
using Clock = std::chrono::steady_clock;
constexpr const char* kApp = "bench";

// The null address makes a host that only dials out, and the two zeros leave its bandwidth
// unlimited. The caller owns the host and must destroy it.
ENetHost* ClientHost(size_t peers) {
  enet_initialize();
  return enet_host_create(nullptr, peers, net::kChannelCount, 0, 0);
}

// Only starts the handshake: the peer can carry data once the host has been serviced and has
// reported the connect event. ENet returns null when the host has no free peer slot, so
// ClientHost() must be given enough of them.
ENetPeer* ConnectTo(ENetHost* host, uint16_t port) {
  ENetAddress a{};
  enet_address_set_host_ip(&a, "127.0.0.1");
  a.port = port;
  return enet_host_connect(host, &a, net::kChannelCount, 0);
}

// Services the host until `count` connect events have arrived. A quiet 100 ms returns 0 and the
// loop goes on; a negative result ends it.
void WaitConnected(ENetHost* host, size_t count) {
  size_t connected = 0;
  ENetEvent ev;
  while (connected < count && enet_host_service(host, &ev, 100) >= 0) {
    if (ev.type == ENET_EVENT_TYPE_CONNECT) ++connected;
    if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
  }
}

// ENet copies the bytes into the packet, so the caller may reuse its buffer at once. The packet is
// only queued here: it leaves on the next flush or service call.
void SendBytes(ENetPeer* peer, const std::vector<uint8_t>& bytes, uint8_t channel) {
  enet_peer_send(peer, channel,
                 enet_packet_create(bytes.data(), bytes.size(), channel == net::kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0));
}

// The remote call timed here: 32 bytes on the wire.
net::Call EchoCall() { return net::Call{1, "Echo", {std::string(14, 'x')}}; }

// ---- raw ENet: A → forwarder → B → forwarder → A, the relay's topology without the relay ----

void BM_RawEnetRoundTrip(benchmark::State& state) {
  enet_initialize();
  ENetAddress any{};
  enet_address_set_host_ip(&any, "127.0.0.1");
  // With port 0 the system picks a free port, which is read back from the socket below for the
  // clients to dial.
  any.port = 0;
  ENetHost* forwarder = enet_host_create(&any, 2, net::kChannelCount, 0, 0);
  ENetAddress bound{};
  enet_socket_get_address(forwarder->socket, &bound);
  std::atomic<bool> stop{false};
  std::atomic<int> forwarding{0};  // peers the forwarder has accepted
  std::thread relay([&] {
    ENetEvent ev;
    while (!stop) {
      while (enet_host_service(forwarder, &ev, 1) > 0) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT) ++forwarding;
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
          // Each recipient gets a packet of its own, because the received one is destroyed right
          // after the loop. With two peers this reaches exactly the other side.
          for (ENetPeer* p = forwarder->peers; p < forwarder->peers + forwarder->peerCount; ++p)
            if (p != ev.peer && p->state == ENET_PEER_STATE_CONNECTED) enet_peer_send(p, ev.channelID, enet_packet_create(ev.packet->data, ev.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
          enet_packet_destroy(ev.packet);
        }
      }
      enet_host_flush(forwarder);
    }
  });
  ENetHost* hostB = ClientHost(1);
  ConnectTo(hostB, bound.port);
  WaitConnected(hostB, 1);
  std::thread echo([&] {
    ENetEvent ev;
    while (!stop) {
      // A timeout of 0 makes this thread spin rather than sleep, so no wake-up delay is added to
      // the measured trip. The same goes for the wait in the timed loop.
      while (enet_host_service(hostB, &ev, 0) > 0) {
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
          enet_peer_send(ev.peer, 0, enet_packet_create(ev.packet->data, ev.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
          enet_packet_destroy(ev.packet);
          enet_host_flush(hostB);
        }
      }
    }
  });
  ENetHost* hostA = ClientHost(1);
  ENetPeer* a = ConnectTo(hostA, bound.port);
  // A sees its connect event before the forwarder sees its own, which needs A's acknowledgement.
  // The next loop therefore keeps servicing A until both peers are accepted; a message sent
  // earlier could be refused or not be passed on, and the timed loop would wait for a reply that
  // never comes.
  WaitConnected(hostA, 1);
  while (forwarding < 2) enet_host_service(hostA, nullptr, 1);
  std::vector<uint8_t> bytes;
  // Encoded once, outside the timed loop, so only the transport is measured.
  net::Encode(EchoCall(), bytes);
  for (auto _ : state) {
    SendBytes(a, bytes, 0);
    enet_host_flush(hostA);
    bool back = false;
    ENetEvent ev;
    while (!back) {
      while (enet_host_service(hostA, &ev, 0) > 0) {
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
          back = true;
          enet_packet_destroy(ev.packet);
        }
      }
    }
  }
  // Both threads have to end before their hosts are destroyed, since each host is serviced by its
  // own thread until then.
  stop = true;
  relay.join();
  echo.join();
  enet_host_destroy(hostA);
  enet_host_destroy(hostB);
  enet_host_destroy(forwarder);
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
// Real time is what counts here, as much of the trip is spent in other threads.
BENCHMARK(BM_RawEnetRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(2);

// ---- the room service: A calls B, B's listener calls back, A waits for it ----

struct EchoListener : RoomClientListener {
  // Used only when `echo` is set; it must then point to the client this listener is added to.
  RoomClient* client = nullptr;
  std::atomic<int> received{0};
  bool echo = false;
  void OnRemoteCall(int, int view, const std::string& method, const Args& args) override {
    ++received;
    // Sends the same view, method and arguments back, so the reply has the payload of the call.
    if (echo) client->Call(view, method, args);
  }
};

void BM_RelayRoundTrip(benchmark::State& state) {
  net::RoomServiceThread service;
  net::RoomServiceOptions options;
  options.bindAddress = "127.0.0.1";
  options.port = 0;
  options.messagesPerSecond = 1e9;  // this benchmark is one very chatty pair
  options.messageBurst = 1e9;
  options.log = [](net::LogLevel, const std::string&) {};
  std::string error;
  if (!service.Start(options, nullptr, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  RoomClientSettings settings;
  // An hour between pings keeps them out of a run that lasts seconds.
  settings.pingIntervalSeconds = 3600;
  RoomClient a(settings), b(settings);
  EchoListener la, lb;
  la.client = &a;
  lb.client = &b;
  lb.echo = true;
  a.AddListener(&la);
  b.AddListener(&lb);
  a.Connect("127.0.0.1", service.port(), kApp);
  b.Connect("127.0.0.1", service.port(), kApp);
  a.CreateRoom({.name = "bench"});
  while (!a.InRoom()) a.Poll(), b.Poll();
  // The room has to exist before B asks for it, hence the wait for A above. The next loop also
  // waits until A counts two players, so that B is there to answer the first call.
  b.JoinRoom("bench");
  while (!b.InRoom() || a.PlayerCount() < 2) a.Poll(), b.Poll();
  std::atomic<bool> stop{false};
  // From here on B is polled only by this thread and A only by the benchmark's.
  std::thread echo([&] {
    while (!stop) b.Poll();
  });
  std::vector<uint8_t> bytes;
  net::Encode(EchoCall(), bytes);
  net::Call call = EchoCall();
  for (auto _ : state) {
    // The count is taken before the call goes out, so even a reply handled by the very first
    // Poll() is noticed.
    int before = la.received;
    a.Call(call.viewId, call.method, call.args);
    a.Poll();
    while (la.received == before) a.Poll();
  }
  stop = true;
  echo.join();
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_RelayRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(2);

// ---- many rooms: a quillfen-rooms process and load generators speaking the protocol ----

uint16_t FreeUdpPort() {
  // The port in the zeroed address is 0, so bind() takes a free one and getsockname() tells which.
  // The socket is closed again so that the service can bind that port itself.
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  close(s);
  return ntohs(a.sin_port);
}

// The process name, field 2 of the stat line, stands in parentheses and may hold spaces, so
// parsing starts after the last ')' at field 3. Fields 14 and 15 are user and system time in clock
// ticks: 150 + 50 ticks at 100 per second give 2.0 s.
double ProcessCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15; ++i) {
    rest >> field;
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Resident memory in kB, or 0 if the line is not found, as when the process is gone.
long ProcessRssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// The low 32 bits of the microsecond clock, which wrap about every 71 minutes. Unsigned
// subtraction still gives the right gap across a wrap: sent at 4294967290 and received at 10 is 16
// µs.
uint32_t NowUs() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count());
}

// One generator thread: rooms × 2 peers on one ENet host, each peer streaming its ball at 10 Hz.
struct Generator {
  // Number of this generator's first room. Room names are built from it, so no two generators use
  // the same name.
  int first = 0, rooms = 0;
  uint16_t port = 0;
  // Filled by the worker thread and read by the benchmark only after that thread is joined.
  std::vector<float> latenciesMs;
  std::atomic<bool> ready{false};

  void Run(const std::atomic<bool>& measuring, const std::atomic<bool>& stop) {
    ENetHost* host = ClientHost(static_cast<size_t>(rooms) * 2);
    host->maximumPacketSize = net::kMaxMessageSize;
    // Asks for a 4 MiB receive buffer, because one socket takes the traffic of all this
    // generator's peers and a small buffer would drop bursts.
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 4 * 1024 * 1024);
    std::vector<ENetPeer*> peers;
    std::vector<uint8_t> bytes;
    auto send = [&](ENetPeer* p, const auto& m, uint8_t ch = net::kReliableChannel) {
      net::Encode(m, bytes);
      SendBytes(p, bytes, ch);
    };
    // Waits up to `ms` for the first event, then drains those already queued without going back to
    // the socket. Packets that do not decode are dropped.
    auto pump = [&](auto&& onMessage, int ms) {
      ENetEvent ev;
      int got = enet_host_service(host, &ev, static_cast<enet_uint32>(ms));
      while (got > 0) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT) send(ev.peer, net::Hello{kApp, ""});  // the service drops silent ones
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
          auto d = net::Decode(ev.packet->data, ev.packet->dataLength);
          if (d.message) onMessage(ev.peer, *d.message);
          enet_packet_destroy(ev.packet);
        }
        got = enet_host_check_events(host, &ev);
      }
    };
    // Connections come up in waves, each greeted before the next wave starts.
    int welcomed = 0;
    auto countWelcomes = [&](ENetPeer*, net::Message& m) { welcomed += std::holds_alternative<net::Welcome>(m); };
    // The inner loop advances `i`, in waves of up to 50: 62 rooms make 124 peers, which connect as
    // 50, 50 and 24.
    for (int i = 0; i < rooms * 2;) {
      for (int k = 0; k < 50 && i < rooms * 2; ++k, ++i) peers.push_back(ConnectTo(host, port));
      while (welcomed < static_cast<int>(peers.size())) pump(countWelcomes, 5);
    }
    // Peers 2r and 2r + 1 share room r: the even one creates it, the odd one joins. All creations
    // are confirmed before the first join is sent.
    for (int r = 0; r < rooms; ++r) send(peers[2 * r], net::CreateRoom{"L" + std::to_string(first + r), 2, true, true});
    int joined = 0;
    auto countJoins = [&](ENetPeer*, net::Message& m) { joined += std::holds_alternative<net::RoomJoined>(m); };
    while (joined < rooms) pump(countJoins, 5);
    for (int r = 0; r < rooms; ++r) send(peers[2 * r + 1], net::JoinRoom{"L" + std::to_string(first + r)});
    while (joined < 2 * rooms) pump(countJoins, 5);
    for (int i = 0; i < rooms * 2; ++i) {
      // The creator is taken as actor 1 and the joiner as actor 2. The object id holds the actor
      // above the low 16 bits, so actor 2 gives (2 << 16) | 1 = 131073; the state messages below
      // must use the same id.
      int actor = i % 2 + 1;
      send(peers[i], net::CreateObject{(actor << 16) | 1, "Ball_1_Prefab", {}, {}});
    }
    enet_host_flush(host);
    ready = true;

    // Each peer sends every 100 ms, spread evenly over the period.
    std::vector<Clock::time_point> next(peers.size());
    // Peer i starts i/n of the way into the first period: of 124 peers, number 62 starts 50 ms in.
    auto start = Clock::now();
    for (size_t i = 0; i < peers.size(); ++i)
      next[i] = start + std::chrono::microseconds(100000 * static_cast<long>(i) / static_cast<long>(peers.size()));
    std::vector<uint32_t> sequence(peers.size(), 0);
    // The first value of a state is its sender's NowUs(). Both ends run in this process on one
    // clock, so the difference is the one-way time through the service.
    auto onState = [&](ENetPeer*, net::Message& m) {
      if (auto* s = std::get_if<net::State>(&m); s && measuring && !s->values.empty())
        latenciesMs.push_back(static_cast<float>(NowUs() - static_cast<uint32_t>(std::get<int32_t>(s->values[0]))) / 1000.0f);
    };
    while (!stop) {
      auto now = Clock::now();
      for (size_t i = 0; i < peers.size(); ++i) {
        if (now < next[i]) continue;
        // Stepping from the due time, not from `now`, keeps the 10 Hz average when a pass runs
        // late.
        next[i] += std::chrono::milliseconds(100);
        int actor = static_cast<int>(i % 2) + 1;
        send(peers[i], net::State{(actor << 16) | 1, ++sequence[i], {int32_t(NowUs()), NetVector{1, 0, 2}, NetRotation{}}},
             net::kStateChannel);
      }
      enet_host_flush(host);
      pump(onState, 1);
    }
    for (ENetPeer* p : peers) enet_peer_disconnect_now(p, 0);
    enet_host_flush(host);
    enet_host_destroy(host);
  }
};

void BM_ManyStreamingRooms(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  const int threads = 8;
  uint16_t port = FreeUdpPort();
  std::string portText = std::to_string(port);
  // The largest run needs 2000 × 2 = 4000 peers, all from one address, so both limits are raised
  // to 4095.
  std::vector<std::string> argv = {QF_ROOMS_BINARY, "--bind", "127.0.0.1", "--port", portText, "--max-peers", "4095",
                                   "--max-per-address", "4095"};
  // These pointers refer to the strings in `argv`, which must stay unchanged until the spawn. The
  // list ends with a null, as exec requires.
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    state.SkipWithError("cannot start quillfen-rooms");
    return;
  }
  posix_spawn_file_actions_destroy(&actions);
  // Time for the service to start, so that the idle memory read next is a fair baseline.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  long rssIdle = ProcessRssKb(pid);

  for (auto _ : state) {
    std::atomic<bool> measuring{false}, stop{false};
    std::vector<std::unique_ptr<Generator>> gens;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
      auto g = std::make_unique<Generator>();
      // Integer division spreads the remainder without gaps or overlaps: with 500 rooms, generator
      // 0 takes 0-61 (62 rooms) and generator 1 takes 62-124 (63).
      g->first = t * rooms / threads;
      g->rooms = (t + 1) * rooms / threads - g->first;
      g->port = port;
      gens.push_back(std::move(g));
    }
    for (auto& g : gens) workers.emplace_back([&, gp = g.get()] { gp->Run(measuring, stop); });
    while (!std::all_of(gens.begin(), gens.end(), [](auto& g) { return g->ready.load(); }))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::seconds(1));  // settle
    double cpu0 = ProcessCpuSeconds(pid);
    auto t0 = Clock::now();
    measuring = true;
    std::this_thread::sleep_for(std::chrono::seconds(5));
    measuring = false;
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    double cpu = ProcessCpuSeconds(pid) - cpu0;
    // Read before `stop` is set, while the rooms are still open.
    long rssLoaded = ProcessRssKb(pid);
    stop = true;
    for (auto& w : workers) w.join();

    std::vector<float> all;
    for (auto& g : gens) all.insert(all.end(), g->latenciesMs.begin(), g->latenciesMs.end());
    std::sort(all.begin(), all.end());
    // Takes the sample at the rounded-down rank: of 1000 sorted samples, p99 is index 989.
    auto pct = [&](double p) { return all.empty() ? 0.0 : static_cast<double>(all[static_cast<size_t>(p * (all.size() - 1))]); };
    state.counters["p50_ms"] = pct(0.50);
    state.counters["p99_ms"] = pct(0.99);
    state.counters["states_per_s"] = static_cast<double>(all.size()) / seconds;
    // Two players sending 10 states a second, each delivered to the one other player: 500 rooms
    // should give 10000.
    state.counters["expected_per_s"] = rooms * 2 * 10.0;
    state.counters["cpu_core_pct"] = 100.0 * cpu / seconds;
    state.counters["cpu_us_per_room_s"] = 1e6 * cpu / seconds / rooms;
    state.counters["rss_kb_per_room"] = static_cast<double>(rssLoaded - rssIdle) / rooms;
  }
  // waitpid() reaps the service, so its memory and port are released before the next run.
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}
BENCHMARK(BM_ManyStreamingRooms)->Arg(500)->Arg(2000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
