/*
 * Records each pinged host under a mutex, counts calls atomically, and returns whatever answer the
 * test set.
 */
#include "platform/net/fakepinger.h"

namespace net {

QStringList FakePinger::hosts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return hosts_;
}

bool FakePinger::ping(const QString& host, int) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    hosts_.append(host);
  }
  ++calls_;
  return answer_;
}

}  // namespace net
