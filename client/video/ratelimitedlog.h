#pragma once
// A trace line that may come once per frame from the capture thread: written through the
// thread-safe debug log, at most once a second, so that a failure that lasts never floods
// the log window.
#include <QString>
#include <atomic>
#include <cstdint>

#include "client/seam/debuglog.h"

class RateLimitedLog {
 public:
  explicit RateLimitedLog(DebugMemo memo = DebugMemo::Lower, int periodMs = 1000)
      : memo_(memo), periodMs_(periodMs) {}
  // Writes the line unless one was written less than the period ago; whether it was.
  bool Write(const QString& line);

 private:
  DebugMemo memo_;
  int periodMs_;
  std::atomic<std::int64_t> last_{INT64_MIN / 2};
};
