// The message feature: the handlers of the chat messages other users send through the
// server, and the queue of unread messages as the other features see it
// (Role<PendingMessages>), which shows a pending message in the windows that fill
// Role<MessageWindows> (client/chat).
#include "client/contacts/contacts.h"
#include "client/contacts/messagequeue.h"
#include "client/frames/systemmessages.h"
#include "client/messages/messageframes.h"
#include "client/roles/messagewindows.h"
#include "client/roles/pendingmessages.h"
#include "client/seam/features.h"
#include "client/seam/role.h"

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
});

}  // namespace
