// The frames that come from other users through the server: search results and calls, and
// their process-wide state back to a fresh start with the client's. Their chat messages are
// the message feature's (client/messages/messageframes.h).
#include "client/frames/callframes.h"
#include "client/frames/searchframes.h"
#include "client/seam/features.h"
#include "client/session/serversession.h"

namespace {

struct UserFrames {
  SearchFrames search;
  CallFrames calls;
};

UserFrames& Frames() {
  static UserFrames frames;
  return frames;
}

const FeatureInstaller kUserFrames("userframes", [](FeatureHost& host) {
  UserFrames& f = Frames();
  f.search.Install(host.frames);
  f.calls.Install(host.frames);
  // A page belongs to the connection it came on. The work belongs to the program, not to the
  // host: added once, whatever reinstalls.
  static const bool added = (AddConnectionWork([] { SearchResultPage().Clear(); }), true);
  (void)added;
  host.AddReset([] {
    SearchResultPage().Clear();
    Frames().calls.Reset();
  });
});

}  // namespace
