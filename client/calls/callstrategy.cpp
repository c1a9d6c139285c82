/*
 * Adds 1 when this side is hidden and 2 when the peer cannot be reached, then maps the score to a
 * step; only score 0 depends on hostSide.
 */
#include "client/calls/callstrategy.h"

CallStrategy ChooseCallStrategy(bool directlyReachable, std::uint16_t videoPort,
                                const PeerAddressBlock& peer, bool hostSide) {
  CallStrategy s;
  if (OwnSideHidden(directlyReachable, videoPort)) s.score += 1;
  if (!peer.reachableFromOutside()) s.score += 2;
  switch (s.score) {
    case 0:
      s.step = hostSide ? CallStep::Host : CallStep::Dial;
      break;
    case 1:
      s.step = CallStep::Dial;
      break;
    case 2:
      s.step = CallStep::Host;
      break;
    default:
      s.step = CallStep::Punch;
      break;
  }
  if (s.step == CallStep::Dial) {
    s.dialIP = peer.publicIP;
    // A dial goes to the peer's public address, at its socks port when set, otherwise its private
    // port.
    s.dialPort = peer.socksPort != 0 ? peer.socksPort : peer.privatePort;
  }
  return s;
}
