// The contact frames as the server may send them (client/contacts): every body goes to its
// handler, in sequence, against one contact model (no tables are open, so the stored side
// does nothing). Some contacts have queued messages, so that moves carry and drop them.
//
// Input: frames of [code index][body length, u16][body], the index taken modulo the number
// of contact frames; a last frame shorter than its length takes what is left.
#include <algorithm>

#include "client/contacts/authframes.h"
#include "client/contacts/contactframes.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contactmoves.h"
#include "client/contacts/contactstore.h"
#include "client/frames/systemmessages.h"
#include "client/roles/pendingmessages.h"
#include "client/seam/role.h"
#include "fuzz/fuzzsupport.h"

namespace {

constexpr std::uint8_t kCodes[] = {
    FrameOnlineAlert, FrameOnline,      FrameAway,        FrameOffline,      FrameFriendList,
    FrameBlackList,   FrameAuthRequest, FrameAuthRefused, FrameAuthAccepted, FrameUserNotice,
    FrameAddFriend,   FrameAuthAnswer,  FrameToStrangers, FrameToBlackList,  FrameFriendRemoved,
    FrameUserInfo,    FrameProfile};

// Every third number has two unread messages until they are dropped.
class SomeQueued final : public PendingMessages {
 public:
  std::vector<std::int32_t> dropped;
  int QueuedCount(std::int32_t n) override {
    return n % 3 == 0 && std::find(dropped.begin(), dropped.end(), n) == dropped.end() ? 2 : 0;
  }
  void DropQueued(std::int32_t n) override { dropped.push_back(n); }
};

// What must hold whatever the frames said.
void CheckModel(ContactModel& m, SomeQueued& queue) {
  for (ContactGroup g : ContactModel::kAllGroups) {
    FUZZ_CHECK(m.Order(g).size() == m.Entries(g).size());
    FUZZ_CHECK(m.UnreadCount(g) >= 0);
    for (const auto& [n, e] : m.Entries(g)) FUZZ_CHECK(e.hasQueued == (queue.QueuedCount(n) > 0));
    m.SortContactGroup(g);
    const auto& order = m.Order(g);
    for (size_t i = 1; i < order.size(); ++i) {
      const ContactEntry& a = *m.Find(g, order[i - 1]);
      const ContactEntry& b = *m.Find(g, order[i]);
      const int c = CompareContactButtons(a, b);
      FUZZ_CHECK(c == 1 || (c == 0 && a.contact.number < b.contact.number));
    }
  }
  // Only a shown friend or stranger flashes.
  for (std::int32_t n : m.Flashing())
    FUZZ_CHECK(m.Contains(ContactGroup::Friends, n) || m.Contains(ContactGroup::Strangers, n));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  SomeQueued queue;
  Role<PendingMessages>::Set(&queue);
  PendingSystemMessages().clear();
  {
    ContactModel model;
    ContactStore store;
    ContactMoves moves(model, store);
    ContactFrames frames(model, store, moves);
    AuthFrames auth(model, moves, [](int) {});

    fuzz::ForEachFrame(data, size, [&](std::uint8_t index, const QByteArray& body) {
      const std::uint8_t code = kCodes[index % std::size(kCodes)];
      const FrameView f{code, body.constData(), static_cast<int>(body.size())};
      frames.Dispatch(f);
      auth.Dispatch(f);
      CheckModel(model, queue);
    });
    for (const auto& rec : PendingSystemMessages()) FUZZ_CHECK(rec->type <= SysMsgUserNotice);
  }
  PendingSystemMessages().clear();
  Role<PendingMessages>::Reset();
  return 0;
}
