#pragma once
// What the message feature offers the others (Role<PendingMessages>); the defaults do
// nothing until it is installed.
#include <cstdint>

class PendingMessages {
 public:
  virtual ~PendingMessages() = default;
  // The system-message centre or the first unread message; false when nothing is pending.
  virtual bool ShowPending() { return false; }
  // The server acknowledged a message to `user`: its send window, when open, is reset and
  // closed.
  virtual void Acknowledged(std::int32_t user) {}
  // How many unread messages of the contact are queued.
  virtual int QueuedCount(std::int32_t) { return 0; }
  // Every queued message of the contact freed and taken out of the queue.
  virtual void DropQueued(std::int32_t) {}
};
