#pragma once
// What the message windows do for the queue of unread messages and the server's frames
// (Role<MessageWindows>): the send window, the message view and the message centre fill it
// (chatwindows.h); the chat history opens the message manager (chathistory.h).
#include <QString>
#include <cstdint>

class MessageWindows {
 public:
  virtual ~MessageWindows() = default;
  // The oldest pending system message in its window (or the system-message history).
  virtual void OpenMessageCentre() {}
  // The contact's send window: made (no owner) when none is open for it, else the open one
  // unchanged (number, nickname, portrait, text and lock kept); shown with its editor focused.
  virtual void OpenChatWindow(std::int32_t number, const QString& nickname, int portrait) {}
  // The contact's oldest unread message in its message view.
  virtual void ShowQueuedMessage(std::int32_t number) {}
  // Another message of the contact was queued: a view open for it offers "next".
  virtual void MoreQueued(std::int32_t number) {}
  // The server took the own message to the contact: its send window is reset and closed.
  virtual void MessageAcknowledged(std::int32_t number) {}
  // The stored conversations in the message manager, the contact's opened.
  virtual void OpenChatHistory(std::int32_t number) {}
  // The server connection ended: every send window still waiting for its acknowledgement
  // comes back with its text, and one notice says the sending failed.
  virtual void ConnectionLost() {}
};
