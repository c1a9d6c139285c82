/*
 * Keeps one process-wide batch state in namespace globals. Scope raises the active flag, Once
 * collects keyed work while it is up, and the outermost Scope's destructor clears the flag and
 * runs that work in the order the keys were first asked for. WriteTogether opens a transaction and
 * queues its commit as keyed work. Each commit raises the writing count until its callback runs,
 * and the callback that brings the count to zero releases the AfterWrites waiters through the
 * event loop.
 */
#include "client/frames/framebatch.h"

#include <QPointer>
#include <QTimer>
#include <utility>
#include <vector>

#include "client/ui/storefailure.h"
#include "platform/db/table.h"

namespace framebatch {

struct Pending {
  QString key;
  std::function<void()> work;
};

struct Waiter {
  QPointer<QObject> context;
  std::function<void()> work;
};

bool active = false;
std::vector<Pending> pending;
int writing = 0;  // commits of ended batches under way
std::vector<Waiter> waiters;

void RunWaiters() {
  std::vector<Waiter> due;
  // The list is emptied before posting, so a later call posts none of these waiters a second time.
  due.swap(waiters);
  for (Waiter& w : due)
    if (w.context) QTimer::singleShot(0, w.context.data(), std::move(w.work));
}

}  // namespace framebatch

bool FrameBatch::Active() {
  return framebatch::active;
}

void FrameBatch::Once(const QString& key, std::function<void()> work) {
  if (!framebatch::active) {
    work();
    return;
  }
  // A repeated key keeps the first work and drops the new one.
  for (const framebatch::Pending& p : framebatch::pending)
    if (p.key == key) return;
  framebatch::pending.push_back({key, std::move(work)});
}

void FrameBatch::WriteTogether(db::Table& t) {
  // Nothing changes when the table already has a transaction open or none can be started; each
  // write then stays its own.
  if (!framebatch::active || t.InTransaction() || !t.StartTransaction()) return;
  Once(QStringLiteral("rows of ") + t.TableName(), [&t] {
    ++framebatch::writing;
    t.CommitLater([&t](bool committed) {
      if (!committed) {
        t.Rollback();
        ReportStoreFailure(t.TableName());
      }
      if (--framebatch::writing == 0) framebatch::RunWaiters();
    });
  });
}

bool FrameBatch::Writing() {
  return framebatch::writing > 0;
}

void FrameBatch::AfterWrites(QObject* context, std::function<void()> work) {
  framebatch::waiters.push_back({context, std::move(work)});
  if (framebatch::writing == 0) framebatch::RunWaiters();
}

FrameBatch::Scope::Scope() : outer_(!framebatch::active) {
  framebatch::active = true;
}

FrameBatch::Scope::~Scope() {
  if (!outer_) return;
  // The work runs outside the batch: what it asks for in turn runs at once.
  framebatch::active = false;
  // The list is swapped out before any work runs. Work that calls Once again now runs at once,
  // since the flag is already down, and is never appended to the list being walked.
  std::vector<framebatch::Pending> work;
  work.swap(framebatch::pending);
  for (framebatch::Pending& p : work) p.work();
}
