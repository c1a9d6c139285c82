#pragma once
// What the benchmarks of a peer session on loopback share: the options of the two players
// ("1" hosts and admits "2", "2" dials and expects "1").
#include "platform/peer/session.h"

inline peer::SessionOptions BenchSessionOptions(const char* name, const char* expects) {
  peer::SessionOptions o;
  o.application[0] = 1;
  o.playerName = QString::fromLatin1(name);
  o.expectedPeer = QString::fromLatin1(expects);
  o.secret = "bench";
  // As a call sets it up: the peer is met only at its address.
  o.peerHosts = std::vector<std::uint32_t>{0x7F000001};
  return o;
}
