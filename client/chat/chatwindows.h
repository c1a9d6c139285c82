#pragma once
// The message windows behind Role<MessageWindows>: the send windows and the message views,
// one per contact each, and what the contact list's buttons and header counts do when a
// queued message is shown.
#include "client/roles/messagewindows.h"
#include "client/chat/percontactwindows.h"
#include "client/chat/sendwindow.h"
#include "client/chat/viewwindow.h"

class ChatWindows : public MessageWindows {
 public:
  // The message centre (messagecentre.h).
  void OpenMessageCentre() override;
  void OpenChatWindow(std::int32_t number, const QString& nickname, int portrait) override;
  // A queued message of a sender that has no button (any more) opens all the same, with the
  // number as its nickname and the first portrait; no header count changes then. Nothing
  // happens when the contact has no queued message.
  void ShowQueuedMessage(std::int32_t number) override;
  void MoreQueued(std::int32_t number) override;
  void MessageAcknowledged(std::int32_t number) override;
  void OpenChatHistory(std::int32_t number) override;
  void ConnectionLost() override;
};

// The program's windows of the two kinds.
PerContactWindows<TTntForm14>& SendWindows();
PerContactWindows<TTntForm16>& ViewWindows();
// The program's message windows (what the feature sets as the role).
ChatWindows& MessageWindowsImpl();
