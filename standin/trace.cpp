/*
 * Prefixes each trace line, writes it to standard error and flushes it, unless the atomic switch
 * is off.
 */
#include "standin/trace.h"

#include <atomic>
#include <cstdio>

namespace standin {

namespace {
std::atomic<bool> enabled{true};
}

void setTraceEnabled(bool on) {
  enabled = on;
}

void trace(const QString& line) {
  if (!enabled) return;
  std::fprintf(stderr, "standin: %s\n", line.toUtf8().constData());
  std::fflush(stderr);
}

}  // namespace standin
