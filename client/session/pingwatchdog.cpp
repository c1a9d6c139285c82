#include "client/session/pingwatchdog.h"

#include <chrono>

#include "client/app/appstate.h"
#include "client/session/session.h"
#include "platform/net/pinger.h"
#include "platform/win/messages.h"

PingWatchdog::PingWatchdog(std::unique_ptr<net::Pinger> pinger, QObject* target, Sleeper sleeper)
    : pinger_(std::move(pinger)),
      target_(target),
      sleeper_(sleeper ? std::move(sleeper) : Sleeper(&PingWatchdog::RealSleep)) {}

PingWatchdog::~PingWatchdog() {
  stop();
}

void PingWatchdog::start() {
  if (thread_.joinable() || !pinger_) return;
  stopping_.store(false);
  thread_ = std::thread([this] { run(); });
}

void PingWatchdog::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_.store(true);
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void PingWatchdog::setHost(const QString& host) {
  std::lock_guard<std::mutex> lock(mutex_);
  host_ = host;
}

QString PingWatchdog::host() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return host_;
}

bool PingWatchdog::RealSleep(int ms, std::mutex& m, std::condition_variable& wake,
                             const std::atomic<bool>& stopping) {
  std::unique_lock<std::mutex> lock(m);
  return !wake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping.load(); });
}

bool PingWatchdog::quitting() const {
  return stopping_.load() || Quitting.load();
}

bool PingWatchdog::sleep(int ms) {
  return sleeper_(ms, mutex_, wake_, stopping_) && !quitting();
}

void PingWatchdog::run() {
  if (!sleep(kFirstSleepMs)) return;
  int interval = kIntervalMs;
  while (!quitting()) {
    if (!sleep(interval)) return;
    interval = kIntervalMs;
    try {
      if (Session.reloginWish.load() && Session.accountLoaded.load() &&
          Session.state.load() == SessionClosed) {
        const QString target = host();
        const bool answered = !target.isEmpty() && pinger_->ping(target, kPingTimeoutMs);
        if (quitting()) return;
        if (answered) {
          win::postAppMessage(target_, win::WM_SERVER_REACHABLE);
          interval = kAfterAnswerMs;
        }
      }
    } catch (...) {
      // A failed ping is the same as no answer; the next round tries again.
    }
  }
}
