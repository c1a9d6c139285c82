// The message feature: the handlers of the chat messages other users send through the
// server, the queue of unread messages as the other features see it (Role<PendingMessages>),
// the send windows and message views (Role<MessageWindows>), the Alt keys of pending messages
// on timer item 10, the message manager (made on demand, closed with the account, deaf to its
// selections once the program closes), and its state back to a fresh start with the client's.
#include "client/app/features.h"
#include "client/app/resetwork.h"
#include "client/app/role.h"
#include "client/contacts/contacts.h"
#include "client/contacts/messagequeue.h"
#include "client/frames/systemmessages.h"
#include "client/messages/chatwindows.h"
#include "client/messages/emoticonpalette.h"
#include "client/messages/emoticonset.h"
#include "client/messages/hotkeys.h"
#include "client/messages/messageframes.h"
#include "client/messages/messagemanager.h"
#include "client/roles/messagewindows.h"
#include "client/roles/pendingmessages.h"
#include "client/messages/percontactwindows.h"

namespace {

class Pending : public PendingMessages {
 public:
  bool ShowPending() override {
    // Without the windows there is nothing to show them in: the caller shows the main window.
    if (!Role<MessageWindows>::IsSet()) return false;
    MessageWindows& windows = Role<MessageWindows>::Get();
    if (!PendingSystemMessages().empty()) {
      windows.OpenMessageCentre();
      return true;
    }
    if (const auto first = UnreadMessages().FirstSender()) {
      windows.ShowQueuedMessage(*first);
      return true;
    }
    return false;
  }
  void Acknowledged(std::int32_t user) override {
    Role<MessageWindows>::Get().MessageAcknowledged(user);
  }
  int QueuedCount(std::int32_t number) override { return UnreadMessages().Count(number); }
  void DropQueued(std::int32_t number) override { UnreadMessages().Drop(number); }
};

Pending pending;

MessageFrames& ChatMessageFrames() {
  static MessageFrames frames{Contacts(), ContactMover(), UnreadMessages()};
  return frames;
}

const FeatureInstaller kMessages("messages", [](FeatureHost& host) {
  ChatMessageFrames().Install(host.frames);
  host.SetRole<PendingMessages>(&pending);
  host.SetRole<MessageWindows>(&MessageWindowsImpl());
  MessageHotKeys().Install();
  host.timers.Add(
      10, [](QObject*) { MessageHotKeys().Tick(); }, Item10::HotKeys);
  host.life.Add(LifeStep::CloseMessageManager, [] { TTntForm20::SetClosing(true); });
  // The list belongs to the program, not to the host: added once, whatever reinstalls.
  static const bool closesWithAccount = [] {
    ResetWork().Add(ResetStep::CloseWindows, [] {
      if (TntForm20) TntForm20->close();
    });
    return true;
  }();
  (void)closesWithAccount;
  host.AddReset([] {
    delete TntForm20.data();
    TTntForm20::SetClosing(false);
    FreeAllPerContactWindows();
    MessageHotKeys().Clear();
    if (TntForm15) TntForm15->deleteLater();
    TntForm15 = nullptr;
    Emoticons().Clear();
  });
});

}  // namespace
