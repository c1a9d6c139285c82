#pragma once
// The port-search thread: runs one PortSearch on a thread of its own, at a lower priority.
//
// * Each thread has its own stop token: a search that was told to stop stays stopped even
//   when the next set-up starts a new one while the old thread still sleeps.
// * The thread holds the sender (and through it the socket) by a shared handle, and the
//   owner joins it (Join, or the destructor) before the socket is replaced or freed.
// * What the thread reports (trace lines, the end of a fruitless search, an error) runs on
//   the thread of `context`, queued, and only while this search is still the current one:
//   once Stop() was called, nothing more of it arrives. The thread never waits for the main
//   thread, so the main thread may join it at any time.
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "client/calls/portsearch.h"

class FindPort {
 public:
  struct Events {
    std::function<void(const QString&)> trace;  // a trace line of the search
    std::function<void()> exhausted;            // every pass ran without the peer's probe
    std::function<void()> failed;               // the search broke off with an error
  };

  FindPort(PortSearchPlan plan, std::shared_ptr<ProbeSender> sender,
           std::shared_ptr<SearchClock> clock, std::shared_ptr<const std::atomic<bool>> found,
           QObject* context, Events events);
  ~FindPort();  // stops and joins
  FindPort(const FindPort&) = delete;
  FindPort& operator=(const FindPort&) = delete;

  void Start();
  // Asks the thread to end at its next probe or pause; its later reports are dropped.
  void Stop();
  // Waits for the thread to end (after Stop, or once it ended by itself).
  void Join();
  // The thread has ended (or never started).
  bool Done() const { return done_->load(); }
  // How the search ended; meaningful once Done().
  PortSearchEnd End() const { return end_->load(); }

 private:
  void Execute(std::stop_token stop);
  void Post(std::function<void()> work);

  PortSearchPlan plan_;
  std::shared_ptr<ProbeSender> sender_;
  std::shared_ptr<SearchClock> clock_;
  std::shared_ptr<const std::atomic<bool>> found_;
  QPointer<QObject> context_;
  Events events_;
  std::shared_ptr<std::atomic<bool>> current_ = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<std::atomic<bool>> done_ = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<std::atomic<PortSearchEnd>> end_ =
      std::make_shared<std::atomic<PortSearchEnd>>(PortSearchEnd::Stopped);
  std::jthread thread_;
};
