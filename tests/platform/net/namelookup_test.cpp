/*
 * Tests NameLookup with an injected resolver that blocks on a shared gate, so each test decides
 * when a lookup can finish. The gate records the thread of every resolver call. This shows that
 * resolving runs off the test's thread, while finished, carrying success, address text and id, is
 * emitted on the application thread. The tests cover the rule that only the latest start is
 * answered, cancel, destroying the lookup before its answer, and the default system resolver.
 */
#include "platform/net/namelookup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "nettestutil.h"

using net::NameLookup;
using nettest::settle;
using nettest::waitUntil;

namespace {

// A resolver that holds each answer until the test lets it go.
class GatedResolver {
 public:
  NameLookup::Resolver resolver() {
    // The lambda holds its own shared_ptr to the state, so a worker still waiting after gate is
    // destroyed keeps valid state.
    return [state = state_](const QString& host) -> std::optional<QHostAddress> {
      std::unique_lock<std::mutex> lock(state->mutex);
      // Records the thread before waiting, so threads() counts calls that have entered the
      // resolver even while the gate is closed.
      state->threads.push_back(std::this_thread::get_id());
      // The predicate covers spurious wakeups and an open() that came before the wait.
      state->cv.wait(lock, [&] { return state->open; });
      if (host == "nowhere") return std::nullopt;
      return QHostAddress(host == "first" ? "10.0.0.1" : "10.0.0.2");
    };
  }
  void open() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->open = true;
    state_->cv.notify_all();
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->threads;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    std::vector<std::thread::id> threads;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

TEST(NameLookup, ResolvesOnAWorkerAndAnswersOnTheOwnersThread) {
  GatedResolver gate;
  NameLookup lookup(gate.resolver());
  QSignalSpy finished(&lookup, &NameLookup::finished);
  QThread* answeredOn = nullptr;
  // Records which thread the finished signal is delivered on.
  QObject::connect(&lookup, &NameLookup::finished, [&] { answeredOn = QThread::currentThread(); });
  const quint64 id = lookup.start("first");
  EXPECT_TRUE(lookup.isRunning());
  gate.open();
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
  EXPECT_TRUE(finished.at(0).at(0).toBool());
  EXPECT_EQ(finished.at(0).at(1).toString(), "10.0.0.1");
  EXPECT_EQ(finished.at(0).at(2).toULongLong(), id);
  EXPECT_EQ(answeredOn, QCoreApplication::instance()->thread());
  ASSERT_EQ(gate.threads().size(), 1u);
  // The resolver ran on a thread other than the test's own.
  EXPECT_NE(gate.threads()[0], std::this_thread::get_id());
  EXPECT_FALSE(lookup.isRunning());
}

TEST(NameLookup, ANameWithoutAnAddressFails) {
  GatedResolver gate;
  gate.open();
  NameLookup lookup(gate.resolver());
  QSignalSpy finished(&lookup, &NameLookup::finished);
  lookup.start("nowhere");
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  EXPECT_TRUE(finished.at(0).at(1).toString().isEmpty());
}

TEST(NameLookup, OnlyTheLatestLookupIsAnswered) {
  GatedResolver gate;
  NameLookup lookup(gate.resolver());
  QSignalSpy finished(&lookup, &NameLookup::finished);
  lookup.start("first");
  const quint64 second = lookup.start("second");
  gate.open();
  ASSERT_TRUE(waitUntil([&] { return finished.count() >= 1; }));
  settle();
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.at(0).at(1).toString(), "10.0.0.2");
  EXPECT_EQ(finished.at(0).at(2).toULongLong(), second);
}

TEST(NameLookup, ACancelledLookupIsNeverAnswered) {
  GatedResolver gate;
  NameLookup lookup(gate.resolver());
  QSignalSpy finished(&lookup, &NameLookup::finished);
  lookup.start("first");
  lookup.cancel();
  EXPECT_FALSE(lookup.isRunning());
  gate.open();
  // Shows that the resolver was still called for the cancelled lookup. settle then gives any stray
  // answer time to arrive.
  ASSERT_TRUE(waitUntil([&] { return gate.threads().size() == 1; }));
  settle(200);
  EXPECT_EQ(finished.count(), 0);
}

// The lookup is destroyed while its resolver is still blocked. Opening the gate afterwards lets
// the worker finish, and delivering its answer must not reach the freed object.
TEST(NameLookup, AResultAfterTheOwnerIsGoneIsDropped) {
  GatedResolver gate;
  {
    NameLookup lookup(gate.resolver());
    lookup.start("first");
  }
  gate.open();
  ASSERT_TRUE(waitUntil([&] { return gate.threads().size() == 1; }));
  settle(200);  // nothing may reach the destroyed object
}

TEST(NameLookup, TheSystemResolverFindsLoopbackNames) {
  NameLookup lookup;
  QSignalSpy finished(&lookup, &NameLookup::finished);
  lookup.start("localhost");
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, 10000));
  EXPECT_TRUE(finished.at(0).at(0).toBool());
  EXPECT_TRUE(finished.at(0).at(1).toString().startsWith("127."))
      << finished.at(0).at(1).toString();
  lookup.start("192.168.7.9");  // a dotted address is its own answer, no resolver asked
  ASSERT_TRUE(waitUntil([&] { return finished.count() == 2; }));
  EXPECT_EQ(finished.at(1).at(1).toString(), "192.168.7.9");
}

}  // namespace
