#pragma once
// How the two parties of a call reach each other, chosen from what each knows: its own
// reachability (the server's directly-reachable flag, a fixed video port) and the other
// party's address block. No state, no widgets.
//
// Each side judges itself by the server's flag but the other party by its addresses; a
// party behind a translation that the server still found reachable therefore counts itself
// as reachable while the other side counts it as not, and both may choose to host. The rule
// is kept as the server and older clients expect it.
#include <cstdint>

#include "client/calls/peeraddress.h"

enum class CallStep { Host, Dial, Punch };

struct CallStrategy {
  int score = 0;  // +1 this side cannot be reached, +2 the other party cannot
  CallStep step = CallStep::Host;
  // Where a dial goes (network-order address, port); only for CallStep::Dial.
  std::uint32_t dialIP = 0;
  std::uint16_t dialPort = 0;
};

// This side cannot be reached from outside without help.
inline bool OwnSideHidden(bool directlyReachable, std::uint16_t videoPort) {
  return !directlyReachable && videoPort == 0;
}

CallStrategy ChooseCallStrategy(bool directlyReachable, std::uint16_t videoPort,
                                const PeerAddressBlock& peer, bool hostSide);
