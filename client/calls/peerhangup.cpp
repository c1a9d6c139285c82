// The end of a call's peer session, on the calling thread or on a hang-up thread of its own.
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "client/calls/peersession.h"
#include "client/seam/debuglog.h"
#include "client/seam/mainwindowparts.h"

namespace peerhangup_detail {

struct HangUpThread {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> done;
};

std::mutex threadsLock;
std::vector<HangUpThread> threads;

// Joins the hang-up threads that have ended (under threadsLock).
void JoinEnded() {
  auto ended = [](HangUpThread& t) {
    if (!t.done->load()) return false;
    t.thread.join();
    return true;
  };
  threads.erase(std::remove_if(threads.begin(), threads.end(), ended), threads.end());
}

}  // namespace peerhangup_detail

void HangUpPeerSession(const std::shared_ptr<PeerChannel>& channel) {
  DebugLog(QStringLiteral("Do Hangup"));
  if (channel) {
    DebugLog(QStringLiteral("g_pDP = true"));
    try {
      channel->Session().CancelAsyncOperation(0);
    } catch (...) {
      DebugLog(QStringLiteral("DPlay Close Error."), DebugMemo::Lower);
    }
    // The players are destroyed (their contexts go) before Close returns; no handler call
    // of this session follows.
    channel->Session().Close();
    // Someone who knows the call's tokens tried from elsewhere: worth a line in the log.
    if (const std::size_t n = channel->Session().RefusedElsewhere())
      DebugLog(QStringLiteral("%1 connections from other addresses than the peer's were refused.")
                   .arg(n));
  }
  DebugLog(QStringLiteral("Hangup success"));
}

void ClosePeerSession(bool synchronous) {
  PeerState.inCall = false;
  const bool open = PeerState.sessionOpen.load();
  DebugLog(QStringLiteral("DPClose"));
  if (open) DebugLog(QStringLiteral("DPFlag = true"));
  if (synchronous) DebugLog(QStringLiteral("sync = true"));
  if (!PeerState.sessionOpen.exchange(false)) return;
  // From here on the session's posts are stale; it goes away with its last holder.
  std::shared_ptr<PeerChannel> channel = TakePeerChannel();
  if (synchronous) {
    HangUpPeerSession(channel);
    return;
  }
  auto target =
      std::make_shared<PeerPostTarget>(channel ? channel->Setup().target : MainWindowObject());
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::lock_guard lock(peerhangup_detail::threadsLock);
  peerhangup_detail::JoinEnded();
  std::thread t([channel = std::move(channel), target, done]() mutable {
    HangUpPeerSession(channel);
    channel.reset();
    target->Post(std::make_unique<win::AppMessage>(win::WM_HANGUP_DONE, 0, 0));
    *done = true;
  });
  peerhangup_detail::threads.push_back({std::move(t), std::move(done)});
}

void JoinHangUpThreads() {
  std::vector<peerhangup_detail::HangUpThread> running;
  {
    std::lock_guard lock(peerhangup_detail::threadsLock);
    running.swap(peerhangup_detail::threads);
  }
  for (auto& t : running) t.thread.join();
}
