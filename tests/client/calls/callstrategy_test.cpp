// The choice of how the two parties of a call connect, for every combination of what each
// side knows, on both sides of the call.
#include "client/calls/callstrategy.h"

#include <gtest/gtest.h>

namespace callstrategy_test {

constexpr std::uint32_t kPublic = 0x0A00A8C0, kPrivate = 0x0500000A;

PeerAddressBlock Peer(bool behindTranslation, std::uint16_t socksPort) {
  PeerAddressBlock b;
  b.publicIP = kPublic;
  b.privateIP = behindTranslation ? kPrivate : kPublic;
  b.publicPort = 30001;
  b.privatePort = 4000;
  b.socksPort = socksPort;
  return b;
}

TEST(CallStrategy, EveryCombinationOfReachabilityAndAddressesOnBothSides) {
  const struct {
    bool reachable;
    std::uint16_t videoPort;
    bool peerBehind;
    std::uint16_t peerSocks;
    int score;
    CallStep callee, caller;
  } cases[] = {
      {true, 0, false, 0, 0, CallStep::Host, CallStep::Dial},
      {true, 0, false, 7000, 0, CallStep::Host, CallStep::Dial},
      {true, 0, true, 7000, 0, CallStep::Host, CallStep::Dial},
      {true, 0, true, 0, 2, CallStep::Host, CallStep::Host},
      {true, 5000, true, 0, 2, CallStep::Host, CallStep::Host},
      {false, 5000, false, 0, 0, CallStep::Host, CallStep::Dial},
      {false, 5000, true, 0, 2, CallStep::Host, CallStep::Host},
      {false, 0, false, 0, 1, CallStep::Dial, CallStep::Dial},
      {false, 0, true, 7000, 1, CallStep::Dial, CallStep::Dial},
      {false, 0, false, 7000, 1, CallStep::Dial, CallStep::Dial},
      {false, 0, true, 0, 3, CallStep::Punch, CallStep::Punch},
  };
  for (const auto& c : cases) {
    const PeerAddressBlock peer = Peer(c.peerBehind, c.peerSocks);
    for (bool hostSide : {true, false}) {
      const CallStrategy s = ChooseCallStrategy(c.reachable, c.videoPort, peer, hostSide);
      SCOPED_TRACE(testing::Message()
                   << "reachable " << c.reachable << " videoPort " << c.videoPort << " peer behind "
                   << c.peerBehind << " socks " << c.peerSocks << " host side " << hostSide);
      EXPECT_EQ(s.score, c.score);
      EXPECT_EQ(s.step, hostSide ? c.callee : c.caller);
      if (s.step == CallStep::Dial) {
        EXPECT_EQ(s.dialIP, kPublic);
        EXPECT_EQ(s.dialPort, c.peerSocks != 0 ? c.peerSocks : 4000) << "fixed port first";
      } else {
        EXPECT_EQ(s.dialPort, 0);
      }
    }
  }
}

// A callee behind a translation that the server still found reachable judges itself
// reachable, while the caller judges it by its addresses: both host and nobody dials. The
// rule is what the server and other clients expect, so it stays; the set-up then ends by its
// time-out.
TEST(CallStrategy, ACalleeTheServerFoundReachableBehindATranslationMakesBothSidesHost) {
  PeerAddressBlock callee = Peer(true, 0);   // as the caller sees it
  PeerAddressBlock caller = Peer(false, 0);  // a public caller, as the callee sees it
  const CallStrategy atCaller = ChooseCallStrategy(true, 0, callee, false);
  const CallStrategy atCallee = ChooseCallStrategy(true, 0, caller, true);
  EXPECT_EQ(atCaller.score, 2);
  EXPECT_EQ(atCaller.step, CallStep::Host);
  EXPECT_EQ(atCallee.score, 0);
  EXPECT_EQ(atCallee.step, CallStep::Host);
}

}  // namespace callstrategy_test
