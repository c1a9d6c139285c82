// The callee's session as the call set-up hosts it: it meets the caller only at the addresses
// the caller's address block gives. The dialler here always comes from 127.0.0.1.
#include <gtest/gtest.h>

#include <QtEndian>

#include "callstestutil.h"
#include "client/calls/callsetup.h"
#include "client/calls/peersession.h"
#include "client/calls/udpidentity.h"
#include "client/calls/udpregistration.h"
#include "client/session/sessionfixture.h"

namespace callhosting_test {

using callstest::PumpUntil;

struct HostingCase {
  const char* what;
  std::uint32_t publicIP, privateIP;  // host order
  bool admitted;
};
void PrintTo(const HostingCase& c, std::ostream* os) { *os << c.what; }

// Each case is a call of its own, from a fresh client state: a call that came up and was
// closed under it leaves the client's call state behind, which the next call would meet.
class CallHosting : public ConnectionFixture, public ::testing::WithParamInterface<HostingCase> {};

std::uint32_t NetworkOrder(std::uint32_t hostOrder) {
  return qToBigEndian(hostOrder);
}

TEST_P(CallHosting, TheCalleeTakesTheCallerOnlyFromTheCallersAddresses) {
  const HostingCase& c = GetParam();
  PeerAddressBlock caller;
  caller.publicIP = NetworkOrder(c.publicIP);
  caller.privateIP = NetworkOrder(c.privateIP);
  caller.token = *PunchToken::parse("\x21\x22\x23\x24", 4);
  Registration.peerBlock = caller;
  Registration.videoPort = 0;
  Registration.learntLocalPort = 0;
  CallSetup.currentPeer = 10002;
  HostCall();
  ASSERT_GE(PeerState.lastResult.load(), 0) << PeerState.lastResult.load();
  const auto hosting = CurrentPeerChannel();
  ASSERT_TRUE(hosting);
  const QString own = hosting->Setup().ownName;

  callstest::OtherParty other("10002", own, PeerCallSecret(caller.token, OwnToken()));
  peer::AsyncHandle h = 0;
  ASSERT_EQ(other.channel->Session().FindHost(QStringLiteral("127.0.0.1"),
                                              hosting->Session().LocalPort(), 0, 1, 50, &h),
            peer::kPending);
  // Straight to the port, as one who knows it would: no search answer is needed.
  peer::HostAnswer answer;
  answer.host = {0x7F000001, hosting->Session().LocalPort()};
  ASSERT_EQ(other.channel->Session().Connect(answer), peer::kPending);
  ASSERT_TRUE(PumpUntil([&] { return other.channel->WaitConnectComplete(0); }));
  const peer::Result result = other.channel->ConnectResult();
  EXPECT_EQ(CurrentPeerChannel(), hosting) << "the hosting session was closed or replaced";
  EXPECT_EQ(result == peer::kOk, c.admitted) << result;
  if (c.admitted) {
    EXPECT_TRUE(PumpUntil([&] { return PeerPlayerCount() == 2; }));
    EXPECT_EQ(hosting->Session().RefusedElsewhere(), 0u);
  } else {
    EXPECT_EQ(hosting->Session().RefusedElsewhere(), 1u);
    // The host's own player is counted once its session has reported it; the refused
    // dialler never is.
    EXPECT_TRUE(PumpUntil([&] { return PeerPlayerCount() >= 1; }));
    EXPECT_EQ(PeerPlayerCount(), 1);
  }
  ClosePeerSession(true);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, CallHosting,
    ::testing::Values(
        HostingCase{"the caller's public address", 0x7F000001, 0x0A000005, true},
        HostingCase{"the caller's private address (one LAN)", 0xC6336407, 0x7F000001, true},
        HostingCase{"neither: a holder of the tokens elsewhere", 0x7F000002, 0x0A000005, false}));

}  // namespace callhosting_test
