#pragma once
// A pinger for tests: answers what the test set, counts the calls. Safe from any thread.
#include <QStringList>
#include <atomic>
#include <mutex>

#include "platform/net/pinger.h"

namespace net {

class FakePinger : public Pinger {
 public:
  explicit FakePinger(bool answer = false) : answer_(answer) {}

  void setAnswer(bool answer) { answer_ = answer; }
  int calls() const { return calls_; }
  // The hosts asked for, in order.
  QStringList hosts() const;

  bool ping(const QString& host, int timeoutMs) override;
  QString method() const override { return QStringLiteral("fake"); }

 private:
  std::atomic<bool> answer_;
  std::atomic<int> calls_{0};
  mutable std::mutex mutex_;
  QStringList hosts_;
};

}  // namespace net
