/*
 * Keeps the time of the last written line in an atomic, so any thread may write.
 */
#include "client/video/ratelimitedlog.h"

#include <chrono>

bool RateLimitedLog::Write(const QString& line) {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
  std::int64_t last = last_.load();
  // Compare-exchange lets only one of several racing callers write. The initial value, far in the
  // past, lets the first line through.
  if (now - last < periodMs_ || !last_.compare_exchange_strong(last, now)) return false;
  DebugLog(line, memo_);
  return true;
}
