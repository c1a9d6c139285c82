#pragma once
// The watchdog that logs in again after the connection was lost: while an account is loaded,
// the re-login wish is set and the session is closed, it pings the server every 2 s and,
// once the server answers, posts WM_SERVER_REACHABLE to the main window (and waits 10 s
// before the next try, so that the login has time to start).
//
// Its own thread reads only atomics (the session flags, Quitting) and what it shares with its
// owner (`Shared`: the pinger, the sleeper, the host under a mutex, the stop flag and the
// target); it touches no widget and no timer. A ping can block for seconds (a name that does
// not resolve, a host that does not answer within 4 s) and cannot be interrupted, so stop()
// wakes every wait, gives the thread kStopWaitMs to end and otherwise leaves it behind
// (detached): the thread owns the shared part together with the watchdog, so whatever it
// still does uses only that, and it posts nothing once stop() has returned.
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
  // How long stop() waits for the thread to end before it leaves it behind.
  static constexpr int kStopWaitMs = 250;

  // Waits `ms` milliseconds or until `stopping` turns true (checked whenever `wake` is
  // notified); returns false when stopping. Tests replace it to step the thread by hand. A
  // sleeper must return soon once `stopping` is true.
  using Sleeper = std::function<bool(int ms, std::mutex& m, std::condition_variable& wake,
                                     const std::atomic<bool>& stopping)>;

  // `target` receives WM_SERVER_REACHABLE.
  PingWatchdog(std::unique_ptr<net::Pinger> pinger, QObject* target, Sleeper sleeper = {});
  ~PingWatchdog();
  PingWatchdog(const PingWatchdog&) = delete;
  PingWatchdog& operator=(const PingWatchdog&) = delete;

  // Starts the thread; does nothing while it runs, or while a thread that stop() left behind
  // still uses the pinger.
  void start();
  // Ends the thread: wakes it and waits at most kStopWaitMs for it, then leaves it to end by
  // itself. From its return on, nothing reaches the target. Safe to call twice.
  void stop();
  bool running() const { return thread_.joinable(); }

  // The host to ping (the login record's server host), set by the main thread.
  void setHost(const QString& host);
  QString host() const;

  // The default sleeper: a condition-variable wait with the real clock.
  static bool RealSleep(int ms, std::mutex& m, std::condition_variable& wake,
                        const std::atomic<bool>& stopping);

 private:
  // What the thread uses; it lives as long as either the watchdog or the thread holds it.
  struct Shared {
    std::unique_ptr<net::Pinger> pinger;
    Sleeper sleeper;
    mutable std::mutex mutex;  // guards host, target, ended and the waits
    std::condition_variable wake;
    std::atomic<bool> stopping{false};
    QString host;
    QObject* target = nullptr;  // null once stop() began: nothing is posted after it
    // No thread uses this (none started, or it has returned). Changed under `mutex`; atomic
    // as well, because the sanitizer cannot follow the mutex through a timed-out wait.
    std::atomic<bool> ended{true};
    std::condition_variable endedChanged;
  };

  static void run(const std::shared_ptr<Shared>& s);
  static bool sleep(Shared& s, int ms);
  static bool quitting(const Shared& s);
  static QString hostOf(const Shared& s);

  std::shared_ptr<Shared> shared_;
  QObject* target_;  // handed to the thread at each start
  std::thread thread_;
};
