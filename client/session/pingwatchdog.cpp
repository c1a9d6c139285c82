#include "client/session/pingwatchdog.h"

#include <QScopeGuard>

#include <chrono>

#include "client/session/session.h"
#include "client/store/appstate.h"
#include "platform/net/pinger.h"
#include "platform/win/messages.h"

PingWatchdog::PingWatchdog(std::unique_ptr<net::Pinger> pinger, QObject* target, Sleeper sleeper)
    : shared_(std::make_shared<Shared>()), target_(target) {
  shared_->pinger = std::move(pinger);
  shared_->sleeper = sleeper ? std::move(sleeper) : Sleeper(&PingWatchdog::RealSleep);
}

PingWatchdog::~PingWatchdog() {
  stop();
}

void PingWatchdog::start() {
  if (thread_.joinable() || !shared_->pinger) return;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (!shared_->ended.load()) return;  // a thread left behind by stop() still pings
    shared_->ended.store(false);
    shared_->target = target_;
    shared_->stopping.store(false);
  }
  thread_ = std::thread([s = shared_] { run(s); });
}

void PingWatchdog::stop() {
  Shared& s = *shared_;
  std::unique_lock<std::mutex> lock(s.mutex);
  s.stopping.store(true);
  s.target = nullptr;
  s.wake.notify_all();
  if (!thread_.joinable()) return;
  const bool ended = s.endedChanged.wait_for(lock, std::chrono::milliseconds(kStopWaitMs),
                                             [&] { return s.ended.load(); });
  lock.unlock();
  if (ended)
    thread_.join();
  else
    thread_.detach();  // blocked in a ping; it ends by itself, holding only `Shared`
}

void PingWatchdog::setHost(const QString& host) {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->host = host;
}

QString PingWatchdog::host() const {
  return hostOf(*shared_);
}

QString PingWatchdog::hostOf(const Shared& s) {
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.host;
}

bool PingWatchdog::RealSleep(int ms, std::mutex& m, std::condition_variable& wake,
                             const std::atomic<bool>& stopping) {
  std::unique_lock<std::mutex> lock(m);
  return !wake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping.load(); });
}

bool PingWatchdog::quitting(const Shared& s) {
  // The stop flag first: a thread left behind at the close reads nothing else.
  return s.stopping.load() || Quitting.load();
}

bool PingWatchdog::sleep(Shared& s, int ms) {
  return s.sleeper(ms, s.mutex, s.wake, s.stopping) && !quitting(s);
}

void PingWatchdog::run(const std::shared_ptr<Shared>& shared) {
  Shared& s = *shared;
  const auto ended = qScopeGuard([&s] {
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      s.ended.store(true);
    }
    s.endedChanged.notify_all();
  });
  if (!sleep(s, kFirstSleepMs)) return;
  int interval = kIntervalMs;
  while (!quitting(s)) {
    if (!sleep(s, interval)) return;
    interval = kIntervalMs;
    try {
      if (Session.reloginWish.load() && Session.accountLoaded.load() &&
          Session.state.load() == SessionClosed) {
        const QString target = hostOf(s);
        const bool answered = !target.isEmpty() && s.pinger->ping(target, kPingTimeoutMs);
        if (quitting(s)) return;
        if (answered) {
          // Under the lock: stop() clears the target under it, so a window that stopped its
          // watchdog never gets a message afterwards.
          std::lock_guard<std::mutex> lock(s.mutex);
          if (s.target && !s.stopping.load())
            win::postAppMessage(s.target, win::WM_SERVER_REACHABLE);
          interval = kAfterAnswerMs;
        }
      }
    } catch (...) {
      // A failed ping is the same as no answer; the next round tries again.
    }
  }
}
