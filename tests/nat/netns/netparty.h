#pragma once
// One party of a call set-up on a real UDP socket in a network namespace, punching with the
// client's own hole-punching and port-search classes in real time. The test's thread steps it
// (datagrams, timer items 5 and 16, the set-up timer) every few milliseconds; the port search
// runs on its own thread and sends through the same socket.
#include <QByteArray>
#include <QObject>
#include <chrono>
#include <cstdint>
#include <memory>

#include "client/calls/findport.h"
#include "client/calls/holepunch.h"
#include "nat/punchtimers.h"

namespace netns {

// The next datagram on `fd` within `ms`, with its source (network-order address).
bool ReceiveDatagram(int fd, QByteArray* data, std::uint32_t* ip, std::uint16_t* port, int ms);

class NetParty : public natsim::PunchTimers {
 public:
  // `fd`: a bound, non-blocking UDP socket (the party owns it from here on).
  NetParty(int fd, std::uint32_t privateIP, std::uint16_t privatePort, char tokenByte);
  ~NetParty() override;
  NetParty(const NetParty&) = delete;
  NetParty& operator=(const NetParty&) = delete;

  PunchToken Token() const;
  // The address block the server gives the other party, from where it saw this one.
  PeerAddressBlock Block(std::uint32_t seenIP, std::uint16_t seenPort) const;
  // Sends `data` to the address (network order) from the party's socket.
  bool SendTo(std::uint32_t ip, std::uint16_t port, const QByteArray& data);
  // The next datagram within `ms`, with its source.
  bool Receive(QByteArray* data, std::uint32_t* ip, std::uint16_t* port, int ms);

  void Begin(bool hostSide, const PeerAddressBlock& other, const TestSettings& tuning);
  // Reads what arrived and runs whatever timer is due.
  void Step();
  void StopSearch();

  // PunchSide.
  void SendProbes(std::uint32_t ip, std::uint16_t port, int count) override;
  void EnlargeSocketBuffers(int bytes) override;
  void SetItem16(bool on) override;
  void StartPortSearch(std::uint16_t base) override;

  std::uint32_t remoteIP = 0;  // where the other party's probe came from (network order)
  std::uint16_t remotePort = 0;

 private:
  long long Now() const override;
  const int fd_;
  const std::uint32_t privateIP_;
  const std::uint16_t privatePort_;
  const char tokenByte_;
  HolePunch punch_;
  PeerAddressBlock other_;
  TestSettings tuning_;
  std::shared_ptr<ProbeSender> sender_;
  std::unique_ptr<FindPort> search_;
  QObject context_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  long long item16Next_ = -1;
};

}  // namespace netns
