#pragma once
// The main window's once-a-second housekeeping (timer item 8): the single windows opened on
// demand are freed once hidden (OnDemandForms), the call's counters are shown, and the queued
// user-record requests go to the server, at most 15 numbers a second. Main thread only.
#include <QByteArray>
#include <cstdint>
#include <deque>
#include <functional>

#include "client/contacts/userrecordrequests.h"
#include "client/seam/ondemandwindows.h"

// The user-record requests waiting to be sent.
class UserRecordQueue : public UserRecordRequests {
 public:
  static constexpr int kBatch = 15;

  void Ask(std::int32_t number) override { queue_.push_back(number); }
  int Pending() const override { return static_cast<int>(queue_.size()); }
  // The body of the next request: up to 15 numbers from the front, each a little-endian
  // 32-bit integer; empty when nothing is queued.
  QByteArray NextBatch() const;
  // Sends the next batch through `send`; its numbers leave the queue only when it went out,
  // so that a failed send asks for them again a second later. False when nothing was sent.
  bool SendNext(const std::function<bool(const QByteArray& body)>& send);
  void Clear() { queue_.clear(); }

 private:
  std::deque<std::int32_t> queue_;
};

// The queue the installed feature uses.
UserRecordQueue& UserRecordRequestQueue();

// How the housekeeping sends a frame to the server (the server connection's SendFrame unless
// a test put another in; nullptr goes back to it).
using HousekeepingSender = std::function<bool(std::uint8_t code, const QByteArray& body)>;
void SetHousekeepingSender(HousekeepingSender send);
