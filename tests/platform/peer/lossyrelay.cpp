/*
 * Forwards UDP datagrams on the loopback interface between a host at a fixed port and the last
 * sender from any other port, which is taken as the dialler. The constructor binds an ephemeral
 * port and then starts Run on its own thread, and the destructor stops and joins it. Each
 * forwarded datagram is first shown to the tap under tapLock_. One draw from a generator seeded
 * with seed_ then picks one fate: drop, duplicate, hold back until the next datagram in the same
 * direction, or plain forward. The counters are atomics, so the test thread can read them while
 * the relay runs.
 */
#include "lossyrelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <random>
#include <vector>

namespace peertest {

namespace relay_detail {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  return a;
}

struct Held {
  std::vector<char> data;
  sockaddr_in to{};
};

}  // namespace relay_detail

LossyRelay::LossyRelay(std::uint16_t hostPort, int percent, unsigned seed)
    : hostPort_(hostPort), percent_(percent), seed_(seed) {
  fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a = relay_detail::Loopback(0);
  ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  // The thread starts only after fd_ and port_ are set, because Run uses fd_ from its first poll.
  thread_ = std::thread([this] { Run(); });
}

LossyRelay::~LossyRelay() {
  // Run checks stop_ at least every 5 ms (the poll time-out), so the join returns soon after.
  stop_ = true;
  thread_.join();
  ::close(fd_);
}

void LossyRelay::SetTap(Tap tap) {
  std::lock_guard lock(tapLock_);
  tap_ = std::move(tap);
}

void LossyRelay::Run() {
  std::mt19937 rng(seed_);
  const sockaddr_in host = relay_detail::Loopback(hostPort_);
  std::optional<sockaddr_in> dialler;
  // One datagram held back per direction: it goes out after the next one.
  std::optional<relay_detail::Held> held[2];
  auto send = [&](const std::vector<char>& d, const sockaddr_in& to) {
    ::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  };
  std::vector<char> buf(65536);
  while (!stop_.load()) {
    pollfd p{fd_, POLLIN, 0};
    // A 5 ms silence flushes both held datagrams, so a reordered one is never stranded when
    // traffic stops.
    if (::poll(&p, 1, 5) <= 0) {
      // A quiet moment: what was held back goes now, so that nothing waits for ever.
      for (auto& h : held)
        if (h) {
          send(h->data, h->to);
          h.reset();
        }
      continue;
    }
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n =
        ::recvfrom(fd_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) continue;
    // Only the port is compared, since every peer is on 127.0.0.1.
    const bool fromHost = from.sin_port == host.sin_port;
    if (!fromHost) dialler = from;
    // Datagrams from the host are discarded until some dialler has written, as there is nowhere to
    // send them. After Cut, every datagram is discarded, but the dialler's address is still
    // learnt.
    if (!dialler || cut_.load()) continue;
    const sockaddr_in to = fromHost ? *dialler : host;
    // The datagram is copied out of buf so that the tap may change it in place before it is sent.
    std::vector<char> d(buf.begin(), buf.begin() + n);
    {
      std::lock_guard lock(tapLock_);
      if (tap_) tap_(d, fromHost);
    }
    const int dir = fromHost ? 1 : 0;
    // With percent 10, a roll of 0-9 drops the datagram and 10-19 sends it twice. A roll of 20-29
    // holds it back, unless that direction already holds one, in which case it is simply
    // forwarded. A roll of 30-99 forwards it.
    const int roll = static_cast<int>(rng() % 100);
    if (roll < percent_) {
      ++dropped_;
      continue;
    }
    if (roll < 2 * percent_) {
      ++duplicated_;
      send(d, to);
    } else if (roll < 3 * percent_ && !held[dir]) {
      ++reordered_;
      held[dir] = relay_detail::Held{std::move(d), to};
      continue;
    }
    // The held datagram goes after the new one, which swaps their order. A dropped datagram does
    // not release it.
    send(d, to);
    if (held[dir]) {
      send(held[dir]->data, held[dir]->to);
      held[dir].reset();
    }
  }
}

}  // namespace peertest
