#pragma once
// A UDP relay on 127.0.0.1 between a dialler and a host, for the tests of delivery over a bad
// path: with a fixed seed it drops, duplicates and holds back (reorders) a share of the
// datagrams in each direction, and it can cut the path altogether. A tap sees (and may change)
// every datagram it passes on, as someone on the path would.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace peertest {

class LossyRelay {
 public:
  // `percent` of the datagrams are dropped, as many duplicated and as many reordered.
  LossyRelay(std::uint16_t hostPort, int percent, unsigned seed = 16);
  ~LossyRelay();
  std::uint16_t port() const { return port_; }
  void Cut() { cut_ = true; }
  // Called on the relay's thread for each datagram it forwards.
  using Tap = std::function<void(std::vector<char>& datagram, bool fromHost)>;
  void SetTap(Tap tap);
  int dropped() const { return dropped_.load(); }
  int duplicated() const { return duplicated_.load(); }
  int reordered() const { return reordered_.load(); }

 private:
  void Run();
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::uint16_t hostPort_;
  int percent_;
  unsigned seed_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> cut_{false};
  std::atomic<int> dropped_{0};
  std::atomic<int> duplicated_{0};
  std::atomic<int> reordered_{0};
  std::mutex tapLock_;
  Tap tap_;
  std::thread thread_;
};

}  // namespace peertest
