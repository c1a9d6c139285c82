/*
 * Runs one PortSearch on a std::jthread. Start launches Execute, Stop clears the shared current
 * flag and requests the stop, and Join waits. Execute lowers its own priority, runs the search
 * against the shared found flag and records how it ended. It posts trace lines and end events
 * through Post, which queues them to the context's thread and drops them once Stop has run. The
 * flags are shared_ptrs captured by value, so queued closures can still read them after the
 * FindPort is gone.
 */
#include "client/calls/findport.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <exception>

#include "platform/win/messages.h"

FindPort::FindPort(PortSearchPlan plan, std::shared_ptr<ProbeSender> sender,
                   std::shared_ptr<SearchClock> clock,
                   std::shared_ptr<const std::atomic<bool>> found, QObject* context, Events events)
    : plan_(plan),
      sender_(std::move(sender)),
      clock_(std::move(clock)),
      found_(std::move(found)),
      context_(context),
      events_(std::move(events)) {}

FindPort::~FindPort() {
  Stop();
  Join();
}

void FindPort::Start() {
  // A thread that ended by itself must be joined before Start can run again; while it is still
  // joinable this returns.
  if (thread_.joinable()) return;
  done_->store(false);
  current_->store(true);
  thread_ = std::jthread([this](std::stop_token st) { Execute(std::move(st)); });
}

void FindPort::Stop() {
  current_->store(false);
  thread_.request_stop();
}

void FindPort::Join() {
  if (thread_.joinable()) thread_.join();
}

void FindPort::Post(std::function<void()> work) {
  QObject* target = context_.data();
  if (!target || !work) return;
  // The flag is read again on the receiving thread: a Stop() between the post and its
  // delivery still drops it.
  win::postCall(target, [current = current_, work = std::move(work)] {
    if (current->load()) work();
  });
}

void FindPort::Execute(std::stop_token stop) {
  // One step below the other threads: the search yields to the user interface and media.
  setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 1);
  try {
    PortSearch search(plan_, *sender_, *clock_, [this](const QString& line) {
      if (events_.trace) Post([trace = events_.trace, line] { trace(line); });
    });
    const PortSearchEnd end = search.Run(stop, *found_);
    end_->store(end);
    if (end == PortSearchEnd::Exhausted && events_.exhausted) Post(events_.exhausted);
  } catch (const std::exception&) {
    end_->store(PortSearchEnd::Stopped);
    if (events_.failed) Post(events_.failed);
  }
  done_->store(true);
}
