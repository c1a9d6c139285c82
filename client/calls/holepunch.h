#pragma once
// Hole punching between two parties that both sit behind address translations: probes to
// the other party's private address (two clients of one LAN find each other at once), then
// to its public one and a search of the ports near it; once the other party's probe arrives
// its real address is known, both keep their translations open with probes for a while, and
// then the callee hosts and the caller dials that address.
//
// The steps are a class without widgets: what they ask of the surroundings (probes, timer
// items, the set-up timer, the port search, hosting and dialling) goes through PunchSide, and
// the main window's timer items drive them (item 5 once, item 16 every 100 ms). Main thread.
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

#include "client/calls/peeraddress.h"
#include "client/store/systemini.h"

class PunchSide {
 public:
  virtual ~PunchSide() = default;
  // Sends `count` probes (the own token) to the address (network order).
  virtual void SendProbes(std::uint32_t ip, std::uint16_t port, int count) = 0;
  // The socket's buffers, large enough for the search's bursts.
  virtual void EnlargeSocketBuffers(int bytes) = 0;
  virtual void ArmItem5(int ms) = 0;
  virtual void StopItem5() = 0;
  virtual void SetItem16(bool on) = 0;
  virtual void StartSetupTimer(int ms) = 0;
  virtual void StopSetupTimer() = 0;
  // Starts a port search from `base`; stops the one before.
  virtual void StartPortSearch(std::uint16_t base) = 0;
  virtual void Trace(const QString& line) = 0;
  // With debug 2: a box before hosting or dialling; returns when the user closed it.
  virtual void ConfirmStep(const QString& text, const QString& caption) = 0;
  // The peer's real address is known (into the remote address and port texts).
  virtual void SetRemote(const QString& address, std::uint16_t port) = 0;
  virtual void Host() = 0;
  virtual void Dial() = 0;
};

class HolePunch {
 public:
  static constexpr int kBurst = 20;
  static constexpr int kSocketBuffer = 160000;
  static constexpr int kHostSideFirstMs = 1000;  // from the private to the public probes
  static constexpr int kCallerFirstMs = 100;
  static constexpr int kHostTicks = 12;  // keep-alive ticks of 100 ms before hosting
  static constexpr int kDialTicks = 82;  // before dialling

  HolePunch(PunchSide& side, TestSettings tuning);

  // The other party's probe has been seen (or no punching runs): read by the search thread.
  // Set at the start so that stray datagrams before any call are ignored.
  const std::shared_ptr<std::atomic<bool>>& FoundFlag() const { return found_; }
  bool Found() const { return found_->load(); }
  bool Running() const { return running_; }
  bool HostSide() const { return hostSide_; }
  int Ticks() const { return ticks_; }

  // A call is asked for or accepted: nothing found yet, no punching.
  void ResetForCall();
  // Starts punching towards `peer`; `hostSide` on the callee's side.
  void Start(bool hostSide, const PeerAddressBlock& peer, const PunchToken& peerToken);
  // Timer item 5 (once): the public address and the port search.
  void Item5();
  // A datagram on the UDP socket from `fromIP` (network order); true when it was the other
  // party's probe. Only a datagram of exactly the token counts, and only from one of the
  // party's two addresses that the server gave (any port: translations pick their own):
  // the token is no secret, and a probe from elsewhere would lead the call there.
  bool Datagram(const QByteArray& data, std::uint32_t fromIP, std::uint16_t fromPort);
  // Timer item 16: keep-alive probes, then host or dial.
  void Item16();
  // The set-up ended: no punching any more.
  void End() { running_ = false; }
  void SetTuning(const TestSettings& t) { tuning_ = SystemIni::clamped(t); }

 private:
  bool Tracing() const { return tuning_.debug != 0; }
  PunchSide& side_;
  TestSettings tuning_;
  std::shared_ptr<std::atomic<bool>> found_ = std::make_shared<std::atomic<bool>>(true);
  bool running_ = false;
  bool hostSide_ = false;
  PeerAddressBlock peer_;
  PunchToken peerToken_;
  std::uint32_t remoteIP_ = 0;
  std::uint16_t remotePort_ = 0;
  int ticks_ = 0;
};
