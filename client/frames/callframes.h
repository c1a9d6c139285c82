#pragma once
// The server's call frames: another user's call request (FrameCallRequest: the caller's
// address block, then its nickname) and the answer to the own request (FrameCallSignal: 'y'
// with the callee's address block, 'n' refused, 'b' busy, 'o' not reachable).
//
// An incoming call from a black-listed user is ignored; one from a non-friend while strangers
// are refused is answered 'n'; a call while another is being set up or run is answered 'b'.
// Otherwise it rings under the set-up timer (Timer1, 30 s) and the user is asked, once the
// dispatch has returned, with a question that answers no by itself after 120 ticks (with
// auto-answer on, a notice says so and the call is accepted at once). The answer goes out
// only while that call is still being set up and the session stands.
//
// An answer to the own request counts only from the current peer, and only while the
// request is still waiting for it: a late 'y' after the caller gave up starts nothing, and a
// stale 'b' or 'o' ends no other set-up.
#include <QString>
#include <cstdint>
#include <functional>

#include "client/seam/serverframe.h"

class FrameTable;

class CallFrames {
 public:
  static constexpr int kRingMs = 30000;
  static constexpr int kQuestionTicks = 120;
  static constexpr int kNoticeTicks = 18;
  static constexpr int kNicknameChars = 9;

  // `later` runs a task once the current dispatch has returned (the server reader's
  // RunAfterDispatch by default).
  using Later = std::function<void(std::function<void()>)>;
  explicit CallFrames(Later later = {});

  void Install(FrameTable& table);
  void Dispatch(const FrameView& f);

  void CallRequest(const FrameView& f);
  void CallSignal(const FrameView& f);

  // Whether the question of an incoming call is open (or about to be).
  bool Asking() const { return asking_ != 0; }
  // Back to a fresh start (a question still queued finds its set-up gone and asks nothing).
  void Reset() { asking_ = 0; }

 private:
  void Ask(std::int32_t caller, const QString& caption);
  // The user's (or auto-answer's) decision on the ringing call from `caller`.
  void Answer(std::int32_t caller, bool yes);
  void Accept();
  // The own request's answer, when it counts.
  bool AnswerCounts(std::int32_t number) const;
  // The set-up ended here: idle reported, the flag cleared, the timer stopped.
  void EndSetup();
  void PeerNotice(int line);

  Later later_;
  std::int32_t asking_ = 0;  // the caller whose question is pending; 0 none
};
