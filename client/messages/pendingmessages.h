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
  // The message manager is told that the program closes.
  virtual void SetClosing() {}
};
