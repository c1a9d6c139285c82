#pragma once
// The watchdog that logs in again after the connection was lost: while an account is loaded,
// the re-login wish is set and the session is closed, it pings the server every 2 s and,
// once the server answers, posts WM_SERVER_REACHABLE to the main window (and waits 10 s
// before the next try, so that the login has time to start).
//
// Its own thread reads only atomics (the session flags, Quitting) and a copy of the server
// host kept under a mutex; it touches no widget and no timer. stop() wakes every wait and
// joins the thread, so the close never waits for a sleep to run out.
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace net {
class Pinger;
}

class PingWatchdog {
 public:
  static constexpr int kFirstSleepMs = 30000;
  static constexpr int kIntervalMs = 2000;
  static constexpr int kAfterAnswerMs = 10000;
  static constexpr int kPingTimeoutMs = 4000;

  // Waits `ms` milliseconds or until `stopping` turns true (checked whenever `wake` is
  // notified); returns false when stopping. Tests replace it to step the thread by hand.
  using Sleeper = std::function<bool(int ms, std::mutex& m, std::condition_variable& wake,
                                     const std::atomic<bool>& stopping)>;

  // `target` receives WM_SERVER_REACHABLE.
  PingWatchdog(std::unique_ptr<net::Pinger> pinger, QObject* target, Sleeper sleeper = {});
  ~PingWatchdog();
  PingWatchdog(const PingWatchdog&) = delete;
  PingWatchdog& operator=(const PingWatchdog&) = delete;

  void start();
  // Ends the thread and waits for it; safe to call twice.
  void stop();
  bool running() const { return thread_.joinable(); }

  // The host to ping (the login record's server host), set by the main thread.
  void setHost(const QString& host);
  QString host() const;

  // The default sleeper: a condition-variable wait with the real clock.
  static bool RealSleep(int ms, std::mutex& m, std::condition_variable& wake,
                        const std::atomic<bool>& stopping);

 private:
  void run();
  bool sleep(int ms);
  bool quitting() const;

  std::unique_ptr<net::Pinger> pinger_;
  QObject* target_;  // outlives the thread: its owner stops the watchdog first
  Sleeper sleeper_;
  mutable std::mutex mutex_;  // guards host_ and the waits
  std::condition_variable wake_;
  std::atomic<bool> stopping_{false};
  QString host_;
  std::thread thread_;
};
