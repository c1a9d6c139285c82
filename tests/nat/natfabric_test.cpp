// Two parties punch through simulated address translators of several kinds with the
// client's hole-punching and port-search classes, in virtual time.
#include "natfabric.h"

#include <gtest/gtest.h>

namespace natfabric_test {

using natsim::NatKind;

TEST(NatFabric, CallsConnectThroughTheTranslatorsThatAllowItAndTimeOutOtherwise) {
  const struct {
    const char* name;
    NatKind caller, callee;
    bool sameLan;
    bool connects;
  } cases[] = {
      {"full cone both", NatKind::FullCone, NatKind::FullCone, false, true},
      {"port-restricted both", NatKind::PortRestricted, NatKind::PortRestricted, false, true},
      {"sequential ports behind the callee, found by the search", NatKind::PortRestricted,
       NatKind::SymmetricSequential, false, true},
      {"sequential ports behind the caller", NatKind::SymmetricSequential, NatKind::PortRestricted,
       false, true},
      {"one network: the private probes meet", NatKind::SymmetricRandom, NatKind::SymmetricRandom,
       true, true},
      {"random ports behind the callee", NatKind::PortRestricted, NatKind::SymmetricRandom, false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSettings t;
    t.Interval = 30;
    const natsim::Outcome o = natsim::RunCall(c.caller, c.callee, c.sameLan, t);
    EXPECT_EQ(o.connected, c.connects);
    EXPECT_EQ(o.timedOut, !c.connects);
    if (c.connects) {
      // The caller dials 8.2 s after it found the callee; the search has not run long.
      EXPECT_GE(o.readyMs, 8200);
      EXPECT_LT(o.readyMs, 12000);
    } else {
      // Both searches ran for the whole Interval without a meeting.
      EXPECT_GT(o.datagrams, 2 * 20000);
    }
  }
}

}  // namespace natfabric_test
