// A UDP forwarder between a game's client and a room service for tests: datagrams wait `delayMs`
// in each direction (a slow region), and while cut off none gets through either way (the phone's
// network is gone). One client at a time (the last one that sent), loopback only, an ephemeral
// port; stops when destroyed.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <thread>

namespace nettest {

class UdpForwarder {
 public:
  UdpForwarder(uint16_t servicePort, int delayMs = 0) : delay_(delayMs) {
    front_ = Bind(0);
    back_ = Bind(0);
    service_.sin_family = AF_INET;
    service_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    service_.sin_port = htons(servicePort);
    sockaddr_in a{};
    socklen_t n = sizeof a;
    getsockname(front_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~UdpForwarder() {
    stop_ = true;
    thread_.join();
    close(front_);
    close(back_);
  }
  uint16_t port() const { return port_; }
  void SetCutOff(bool cut) { cut_ = cut; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Datagram {
    Clock::time_point due;
    bool toService;
    std::string bytes;
  };

  static int Bind(uint16_t port) {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return s;
  }

  void Run() {
    std::deque<Datagram> queue;  // due times only grow, so the front is always next
    char buffer[65536];
    while (!stop_) {
      pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
      poll(fds, 2, 1);
      if (fds[0].revents & POLLIN) {
        socklen_t n = sizeof client_;
        ssize_t got = recvfrom(front_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&client_), &n);
        if (got > 0 && !cut_) queue.push_back({Clock::now() + std::chrono::milliseconds(delay_), true, std::string(buffer, got)});
      }
      if (fds[1].revents & POLLIN) {
        ssize_t got = recv(back_, buffer, sizeof buffer, 0);
        if (got > 0 && !cut_) queue.push_back({Clock::now() + std::chrono::milliseconds(delay_), false, std::string(buffer, got)});
      }
      while (!queue.empty() && queue.front().due <= Clock::now()) {
        const Datagram& d = queue.front();
        if (d.toService) {
          sendto(back_, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&service_), sizeof service_);
        } else {
          sendto(front_, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&client_), sizeof client_);
        }
        queue.pop_front();
      }
    }
  }

  int delay_;
  int front_ = -1;  // the client's side
  int back_ = -1;   // the service's side
  sockaddr_in service_{};
  sockaddr_in client_{};
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> cut_{false};
  std::thread thread_;
};

}  // namespace nettest
