/*
 * Collects debug lines from any thread in one mutex-guarded queue and hands them to the debug log
 * window on the main thread. A call on the main thread drains the queue at once. A call from
 * another thread posts a queued flush only when none is pending, so a burst of lines costs one
 * posted call.
 */
#include "client/ui/debuglog.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <mutex>
#include <utility>
#include <vector>

#include "client/ui/debuglogwindow.h"

namespace {

std::mutex g_mutex;
std::vector<std::pair<DebugMemo, QString>> g_pending;  // guarded by g_mutex
bool g_flushPosted = false;                            // guarded by g_mutex

bool onMainThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace

void FlushDebugLog() {
  std::vector<std::pair<DebugMemo, QString>> lines;
  {
    std::lock_guard lock(g_mutex);
    lines.swap(g_pending);
    g_flushPosted = false;
  }
  // The queue was already emptied above, so lines that arrive while there is no window are
  // dropped, not kept.
  if (!TntForm3) return;
  for (auto& [memo, line] : lines) TntForm3->AppendLine(memo, line);
}

void DebugLog(const QString& line, DebugMemo memo) {
  bool post = false;
  {
    std::lock_guard lock(g_mutex);
    g_pending.emplace_back(memo, line);
    // The flag is cleared under the same lock that swaps the queue out in FlushDebugLog, so a line
    // queued after that swap posts a fresh flush.
    if (!g_flushPosted && !onMainThread()) post = g_flushPosted = true;
  }
  if (onMainThread()) {
    FlushDebugLog();
  } else if (post) {
    if (auto* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          app, [] { FlushDebugLog(); }, Qt::QueuedConnection);
  }
}
