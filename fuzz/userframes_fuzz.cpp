// The frames other users send through the server (client/frames, client/messages): chat
// messages, offline messages, search pages, call requests and call signals, in sequence,
// against one contact model, one unread queue and a call side that keeps the state the
// frames set. No tables are open, no question is asked and the notices go at the end of
// each input; the checks are what must hold whatever was sent.
//
// Input: frames of [code index][body length, u16][body], the index taken modulo the number
// of these frames (its high bit also flips the option that refuses strangers); a last frame
// shorter than its length takes what is left.
#include <sanitizer/lsan_interface.h>

#include <QApplication>
#include <algorithm>
#include <cstdlib>

#include "client/calls/udpregistration.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contactmoves.h"
#include "client/contacts/contactstore.h"
#include "client/contacts/messagequeue.h"
#include "client/frames/callframes.h"
#include "client/frames/searchframes.h"
#include "client/messages/messagebody.h"
#include "client/messages/messageframes.h"
#include "client/roles/callcontrol.h"
#include "client/roles/pendingmessages.h"
#include "client/seam/role.h"
#include "client/session/accountoptions.h"
#include "client/ui/notices.h"
#include "fuzz/fuzzsupport.h"

namespace {

constexpr std::uint8_t kCodes[] = {FrameMessage, FrameOfflineMessage, FrameSearch, FrameCallRequest,
                                   FrameCallSignal};

class Queue final : public PendingMessages {
 public:
  int QueuedCount(std::int32_t n) override { return UnreadMessages().Count(n); }
  void DropQueued(std::int32_t n) override { UnreadMessages().Drop(n); }
};

// Keeps what the frames set; an own request is out to 20001 from the start.
class Calls final : public CallControl {
 public:
  bool setup = true;
  bool pending = true;
  std::int32_t peer = 20001;
  bool CallSetupFlag() override { return setup; }
  // Set by a call that rings (only while no set-up runs) and by an acceptance (only of the
  // own request).
  void SetCallSetupFlag() override {
    FUZZ_CHECK(!setup || pending);
    setup = true;
  }
  void ClearCallSetupFlag() override { setup = pending = false; }
  std::int32_t CurrentPeer() override { return peer; }
  void SetCurrentPeer(std::int32_t n, const QString& nickname) override {
    FUZZ_CHECK(nickname.size() <= CallFrames::kNicknameChars);
    peer = n;
  }
  bool CallRequestPending() override { return pending; }
  void ConnectToPeer(bool) override {
    FUZZ_CHECK(pending && peer == Registration.peerBlock.peerNumber);
    pending = false;
  }
};

void CheckState(const ContactModel& m) {
  int queued = 0;
  for (ContactGroup g : ContactModel::kAllGroups)
    for (const auto& [n, e] : m.Entries(g)) {
      FUZZ_CHECK(e.hasQueued == (UnreadMessages().Count(n) > 0));
      queued += UnreadMessages().Count(n);
    }
  // Every queued message has a sender with a button, and none comes from the black list.
  FUZZ_CHECK(queued == UnreadMessages().Size());
  for (const auto& [n, e] : m.Entries(ContactGroup::BlackList))
    FUZZ_CHECK(UnreadMessages().Count(n) == 0);
  for (ContactGroup g : {ContactGroup::Friends, ContactGroup::Strangers})
    FUZZ_CHECK(m.UnreadCount(g) >= 0);
  FUZZ_CHECK(SearchResultPage().count >= 0 && SearchResultPage().count <= SearchPage::kRows);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The answers to the own request show notices: windows, on the offscreen platform.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  // The first notice loads the font configuration, which keeps what it read until the
  // process ends: that is no leak of an input.
  __lsan_disable();
  delete ShowNotice(0, 0, QStringLiteral("text"), QStringLiteral("title"), 1);
  __lsan_enable();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  Queue queue;
  Calls calls;
  Role<PendingMessages>::Set(&queue);
  Role<CallControl>::Set(&calls);
  UnreadMessages().Clear();
  CurrentOptions = AccountOptions{};
  CurrentOptions.noSound = true;
  {
    ContactModel model;
    ContactStore store;
    ContactMoves moves(model, store);
    model.Add(ContactGroup::Friends, ContactModel::NumberContact(20001));
    model.Add(ContactGroup::BlackList, ContactModel::NumberContact(20003));
    MessageFrames messages(model, moves, UnreadMessages());
    CallFrames callFrames([](std::function<void()>) {});  // the question is never asked

    fuzz::ForEachFrame(data, size, [&](std::uint8_t index, const QByteArray& body) {
      const std::uint8_t code = kCodes[(index & 0x7F) % std::size(kCodes)];
      if (index & 0x80) CurrentOptions.noStrangerMsg = !CurrentOptions.noStrangerMsg;
      const FrameView f{code, body.constData(), static_cast<int>(body.size())};
      messages.Dispatch(f);
      if (code == FrameSearch) SearchFrames::ReadPage(f, SearchResultPage());
      callFrames.Dispatch(f);
      CheckState(model);
    });
    UnreadMessages().Clear();
  }
  for (TTntForm22* n : OpenNotices()) delete n;
  Registration.peerBlock = PeerAddressBlock{};
  CurrentOptions = AccountOptions{};
  Role<CallControl>::Reset();
  Role<PendingMessages>::Reset();
  return 0;
}
