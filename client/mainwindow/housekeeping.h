#pragma once
// The main window's once-a-second housekeeping (timer item 8): the single windows opened on
// demand are freed once hidden, the call's counters are shown, and the queued user-record
// requests go to the server, at most 15 numbers a second. Main thread only.
#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "client/contacts/userrecordrequests.h"

// The single windows created on first use (search results, settings, about...). Each feature
// adds the pointer through which it reaches its window; FreeHiddenForms frees every one that
// exists and is hidden and clears that pointer, so that the next use creates the window again.
class OnDemandWindows {
 public:
  template <class Form>
  void Add(QPointer<Form>* slot) {
    Add([slot]() -> QWidget* { return slot->data(); }, [slot] { *slot = nullptr; });
  }
  void Add(std::function<QWidget*()> get, std::function<void()> clear);

  // Frees (deleteLater) each hidden window, except one whose modal loop still runs; its
  // pointer is cleared at once, and every other guarded pointer to it becomes null when it
  // is deleted. Returns how many went.
  int FreeHiddenForms();
  int Count() const { return static_cast<int>(slots_.size()); }

 private:
  struct Slot {
    std::function<QWidget*()> get;
    std::function<void()> clear;
  };
  std::vector<Slot> slots_;
};

// The program's on-demand windows.
OnDemandWindows& OnDemandForms();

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
