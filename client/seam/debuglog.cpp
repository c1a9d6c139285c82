/*
 * Collects trace lines from any thread under one mutex and hands them to the sink on the main
 * thread. A call made on the main thread flushes at once. A call made on any other thread posts at
 * most one queued flush, until that flush runs.
 */
#include "client/seam/debuglog.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <mutex>
#include <utility>
#include <vector>

namespace {

std::mutex g_mutex;
// Lines not yet handed to the sink, each with the list it goes to, in arrival order.
std::vector<std::pair<DebugMemo, QString>> g_pending;  // guarded by g_mutex
// Set while a queued flush is posted and has not yet run, so a burst of lines from other threads
// posts one flush, not one per line.
bool g_flushPosted = false;                            // guarded by g_mutex
DebugLogSink g_sink = nullptr;                         // main thread only

bool onMainThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace

void FlushDebugLog() {
  std::vector<std::pair<DebugMemo, QString>> lines;
  {
    std::lock_guard lock(g_mutex);
    // Swapped out under the lock so the sink runs without holding it.
    lines.swap(g_pending);
    g_flushPosted = false;
  }
  // Without a sink the drained lines are dropped, not kept for a later sink.
  if (!g_sink) return;
  for (auto& [memo, line] : lines) g_sink(memo, line);
}

void SetDebugLogSink(DebugLogSink sink) {
  g_sink = sink;
}

void DebugLog(const QString& line, DebugMemo memo) {
  bool post = false;
  {
    std::lock_guard lock(g_mutex);
    g_pending.emplace_back(memo, line);
    if (!g_flushPosted && !onMainThread()) post = g_flushPosted = true;
  }
  // On the main thread this also flushes lines that other threads queued earlier, so they reach
  // the sink before this line.
  if (onMainThread()) {
    FlushDebugLog();
  } else if (post) {
    if (auto* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          app, [] { FlushDebugLog(); }, Qt::QueuedConnection);
  }
}
