/*
 * Walks the punching through its steps. Start probes the private address and arms item 5. Item5
 * moves to the public address, starts the set-up timer and the port search. Datagram accepts the
 * peer's token from one of its two addresses, records the real address and turns on item 16.
 * Item16 keeps both translations open, then hosts or dials. The found flag is shared with the
 * search thread; running_ gates every step.
 */
#include "client/calls/holepunch.h"

#include "client/calls/portsearch.h"

HolePunch::HolePunch(PunchSide& side, TestSettings tuning)
    : side_(side), tuning_(SystemIni::clamped(tuning)) {}

void HolePunch::ResetForCall() {
  found_->store(false);
  running_ = false;
  ticks_ = 0;
}

void HolePunch::Start(bool hostSide, const PeerAddressBlock& peer, const PunchToken& peerToken) {
  hostSide_ = hostSide;
  peer_ = peer;
  peerToken_ = peerToken;
  running_ = true;
  side_.Trace(QStringLiteral("CheckPort Begin..."));
  side_.EnlargeSocketBuffers(kSocketBuffer);
  remoteIP_ = peer.privateIP;
  remotePort_ = peer.privatePort;
  side_.SetRemote(PeerAddressBlock::address(remoteIP_).toString(), remotePort_);
  side_.SendProbes(remoteIP_, remotePort_, kBurst);
  found_->store(false);
  side_.StopSetupTimer();
  // The callee waits 1000 ms on the private address before item 5 moves to the public one; the
  // caller waits 100 ms.
  side_.ArmItem5(hostSide ? kHostSideFirstMs : kCallerFirstMs);
}

void HolePunch::Item5() {
  side_.StopItem5();
  if (!running_ || found_->load()) return;
  remoteIP_ = peer_.publicIP;
  remotePort_ = peer_.publicPort;
  side_.SetRemote(PeerAddressBlock::address(remoteIP_).toString(), remotePort_);
  side_.SendProbes(remoteIP_, remotePort_, kBurst);
  // Interval is in seconds; the set-up timer takes milliseconds.
  side_.StartSetupTimer(tuning_.Interval * 1000);
  side_.StartPortSearch(PortSearch::PredictionBase(peer_.publicPort, tuning_.Minus));
}

bool HolePunch::Datagram(const QByteArray& data, std::uint32_t fromIP, std::uint16_t fromPort) {
  if (!running_ || found_->load()) return false;
  if (data.size() != PunchToken::kSize || !peerToken_.matches(data.constData(), data.size()))
    return false;
  if (fromIP != peer_.publicIP && fromIP != peer_.privateIP) {
    if (Tracing())
      side_.Trace(QStringLiteral("Probe from elsewhere ignored  ") +
                  PeerAddressBlock::address(fromIP).toString());
    return false;
  }
  const QString address = PeerAddressBlock::address(fromIP).toString();
  remoteIP_ = fromIP;
  remotePort_ = fromPort;
  side_.SetRemote(address, fromPort);
  found_->store(true);
  side_.Trace(QStringLiteral("Found Remote Address  ") + address + QStringLiteral(":") +
              QString::number(fromPort));
  ticks_ = 0;
  side_.StopSetupTimer();
  side_.StopItem5();
  side_.SetItem16(true);
  if (Tracing()) side_.Trace(QStringLiteral("foundFlag = true"));
  return true;
}

void HolePunch::Item16() {
  if (!found_->load() || !running_) return;
  // Example: on the host side, ticks 0 to 11 each send two probes and tick 12 hosts, about 1.2 s
  // at 100 ms per tick; the dialling side goes on until tick 82.
  const int limit = hostSide_ ? kHostTicks : kDialTicks;
  if (ticks_ < limit) {
    side_.SendProbes(remoteIP_, remotePort_, 2);
  } else {
    const QString word = hostSide_ ? QStringLiteral("Host") : QStringLiteral("Dial");
    if (Tracing()) side_.Trace(word);
    side_.SetItem16(false);
    running_ = false;
    // The box blocks here, with "host" or "dial" as its text and the port as its caption.
    if (tuning_.debug == 2) side_.ConfirmStep(word.toLower(), QString::number(remotePort_));
    if (hostSide_)
      side_.Host();
    else
      side_.Dial();
  }
  ++ticks_;
}
