// The port search with a recording sender and a clock that only counts: its datagrams, its
// pauses and its ends, and the search thread's stop token.
#include "client/calls/portsearch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <mutex>
#include <vector>

#include "callstestutil.h"
#include "client/calls/findport.h"

namespace portsearch_test {

// Public address put in every plan; the full-search test checks that each probe of a pass goes to
// it.
constexpr std::uint32_t kIP = 0x0200000A;

// One recorded probe: the address and port it was sent to.
struct Probe {
  std::uint32_t ip;
  std::uint16_t port;
};

// Keeps every probe in order under a mutex, so a search thread can send while the test thread
// reads Count. onProbe runs after the push, so its argument counts this probe too: it is 777 on
// the 777th.
class RecordingSender : public ProbeSender {
 public:
  void SendProbe(std::uint32_t ip, std::uint16_t port) override {
    std::lock_guard lock(m);
    probes.push_back({ip, port});
    if (onProbe) onProbe(probes.size());
  }
  std::size_t Count() {
    std::lock_guard lock(m);
    return probes.size();
  }
  // Guards probes and the onProbe call; Count takes it as well.
  std::mutex m;
  std::vector<Probe> probes;
  std::function<void(std::size_t)> onProbe;  // under the lock, on the sending thread
};

// Counts virtual time and remembers after how many probes each pause came.
class CountingClock : public SearchClock {
 public:
  explicit CountingClock(RecordingSender& s) : sender(s) {}
  // Never blocks and ignores the stop token, so a full search ends at once. Each pause is stored
  // with the probes already sent. It is used only with Run on the test's own thread, where
  // SendProbe also runs.
  void Sleep(int ms, const std::stop_token&) override {
    pauses.push_back({ms, sender.probes.size()});
    total += ms;
  }
  RecordingSender& sender;
  std::vector<std::pair<int, std::size_t>> pauses;  // (ms, probes sent before)
  long long total = 0;
};

// Every plan targets kIP at the given public port. The default tuning gives what the full-search
// test asserts: a 20-probe burst, 48 passes of 1200 ports, a 500 ms first pause and 160 ms pauses
// every 400 ports.
PortSearchPlan Plan(std::uint16_t publicPort, TestSettings t = {}) {
  PortSearchPlan p;
  p.publicIP = kIP;
  p.publicPort = publicPort;
  p.tuning = t;
  return p;
}

// The base is publicPort - minus wrapped into 0..65535. For example, 5 - 10 = -5 gives 65531 and 0
// - 1 gives 65535. A minus of 65536 + 10 acts like 10, and a negative minus moves up, so 40000 -
// (-10) = 40010.
TEST(PortSearch, PredictionBaseIsMinusBelowThePortModuloThePortRange) {
  const struct {
    int publicPort, minus, base;
  } cases[] = {{30000, 10, 29990},         {5, 10, 65531},      {10, 10, 0},  {0, 1, 65535},
               {40000, 65536 + 10, 39990}, {40000, -10, 40010}, {100, 0, 100}};
  for (const auto& c : cases)
    EXPECT_EQ(PortSearch::PredictionBase(static_cast<std::uint16_t>(c.publicPort), c.minus), c.base)
        << c.publicPort << " - " << c.minus;
}

TEST(PortSearch, AFullSearchSendsItsBurstThenEveryPassWithThreePausesEach) {
  // Runs once with single sends and once with Twice, where each port is probed twice in a row, so
  // per doubles every pass.
  for (bool twice : {false, true}) {
    RecordingSender sender;
    CountingClock clock(sender);
    TestSettings t;
    t.Twice = twice;
    QStringList trace;
    PortSearch search(Plan(5, t), sender, clock, [&](const QString& l) { trace << l; });
    std::atomic<bool> found{false};
    // A token that is never stopped and a found flag left false let the search run to its end.
    EXPECT_EQ(search.Run(std::stop_token{}, found), PortSearchEnd::Exhausted);

    const int per = twice ? 2 : 1;
    ASSERT_EQ(static_cast<int>(sender.probes.size()), PortSearch::FullSearchProbes(t));
    // Without Twice this is 20 + 57600 = 57620 probes; with Twice it is 20 + 115200 = 115220.
    ASSERT_EQ(sender.probes.size(), 20u + 48u * 1200u * per);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(sender.probes[i].port, 5);
    // Every pass probes the same ports from 65531, wrapping through 0.
    for (int pass : {0, 47}) {
      for (int j : {0, 4, 5, 1199}) {
        // Skips the 20 burst probes, then pass * 1200 + j slots of per probes each. For pass 47, j
        // 1199 and per 2, that is 20 + 57599 * 2 = 115218.
        const Probe& p = sender.probes[20 + (pass * 1200 + j) * per];
        EXPECT_EQ(p.ip, kIP);
        // 65531 is port 5 less 10, wrapped. j = 5 wraps to port 0, and j = 1199 gives 66730 -
        // 65536 = 1194.
        EXPECT_EQ(p.port, (65531 + j) % 65536) << "pass " << pass << " j " << j;
        if (twice) {
          EXPECT_EQ(sender.probes[20 + (pass * 1200 + j) * per + 1].port, p.port);
        }
      }
    }
    // 500 ms first, then a pause after the probes of j = 0, 400 and 800 of each pass.
    ASSERT_EQ(clock.pauses.size(), 1u + 48u * 3u);
    EXPECT_EQ(clock.pauses[0], std::make_pair(500, std::size_t{0}));
    // A pause follows the probes of j = 0, so it comes after 20 + per probes. pauses[4] is the
    // first pause of pass 1, after 20 + 1201 * per.
    EXPECT_EQ(clock.pauses[1], std::make_pair(160, std::size_t(20 + per)));
    EXPECT_EQ(clock.pauses[2], std::make_pair(160, std::size_t(20 + 401 * per)));
    EXPECT_EQ(clock.pauses[3], std::make_pair(160, std::size_t(20 + 801 * per)));
    EXPECT_EQ(clock.pauses[4], std::make_pair(160, std::size_t(20 + 1201 * per)));
    // 500 + 144 * 160 = 23540 ms of counted time.
    EXPECT_EQ(clock.total, 500 + 48 * 3 * 160);
    // The probed port every 1000, and the last line.
    EXPECT_EQ(trace.size(), 48 * 2 + 1);
    EXPECT_EQ(trace[0], "65531");
    // The line at j = 1000 is (65531 + 1000) % 65536 = 995.
    EXPECT_EQ(trace[1], QString::number((65531 + 1000) % 65536));
    EXPECT_EQ(trace.last(), QStringLiteral("端口搜索失败，结束退出。"));
  }
}

// The pauses per pass are 1200 divided by the distance, rounded up: 400 gives 3 and 300 gives 4. A
// distance of 0 acts like 1 (1200 pauses). Distances of 1200 or more give one pause, and a
// negative delay becomes 0 ms.
TEST(PortSearch, DistanceAndDelayShapeThePausesAndOddValuesAreBroughtIntoRange) {
  const struct {
    int distance, delay;
    std::size_t pausesPerPass;
    int pauseMs;
  } cases[] = {{400, 160, 3, 160}, {1, 2, 1200, 2}, {1200, 50, 1, 50},
               {5000, 10, 1, 10},  {0, 7, 1200, 7}, {300, -5, 4, 0}};
  for (const auto& c : cases) {
    RecordingSender sender;
    CountingClock clock(sender);
    TestSettings t;
    t.distance = c.distance;
    t.delay = c.delay;
    t.debug = 0;
    PortSearch search(Plan(30000, t), sender, clock, nullptr);
    std::atomic<bool> found{false};
    EXPECT_EQ(search.Run(std::stop_token{}, found), PortSearchEnd::Exhausted);
    ASSERT_EQ(clock.pauses.size(), 1 + 48 * c.pausesPerPass) << c.distance;
    EXPECT_EQ(clock.pauses.back().first, c.pauseMs) << c.distance;
  }
}

// The hook fires inside the 777th SendProbe, and Run returns before sending another. The count
// stays 777, and the last trace line names which flag ended it.
TEST(PortSearch, FoundOrStopEndsItAtTheNextProbe) {
  for (bool byStop : {false, true}) {
    RecordingSender sender;
    CountingClock clock(sender);
    QStringList trace;
    PortSearch search(Plan(30000), sender, clock, [&](const QString& l) { trace << l; });
    std::atomic<bool> found{false};
    std::stop_source stop;
    // The hook runs under the sender's lock on the sending thread, which here is the test thread
    // inside Run.
    sender.onProbe = [&](std::size_t n) {
      if (n != 777) return;
      if (byStop)
        stop.request_stop();
      else
        found = true;
    };
    EXPECT_EQ(search.Run(stop.get_token(), found),
              byStop ? PortSearchEnd::Stopped : PortSearchEnd::Found);
    EXPECT_EQ(sender.probes.size(), 777u);
    EXPECT_EQ(trace.last(), byStop ? QStringLiteral("findPortExitFlag = true, thread exit.")
                                   : QStringLiteral("foundFlag = true, thread exit."));
  }
}

// The first pause comes before the burst. A peer found during it ends Run as Found before any
// probe is sent.
TEST(PortSearch, APeerFoundDuringTheFirstPauseSendsNothing) {
  RecordingSender sender;
  std::atomic<bool> found{false};
  // Each Sleep only raises the found flag it points to; f must be set before Run.
  struct FoundWhileAsleep : SearchClock {
    std::atomic<bool>* f;
    void Sleep(int, const std::stop_token&) override { *f = true; }
  } clock;
  clock.f = &found;
  PortSearch search(Plan(30000), sender, clock, nullptr);
  EXPECT_EQ(search.Run(std::stop_token{}, found), PortSearchEnd::Found);
  EXPECT_TRUE(sender.probes.empty());
}

// The search thread, with real pauses that its stop request cuts short.
class FindPortThread : public ::testing::Test {
 protected:
  // FindPort is given the sender and the found flag as shared pointers, together with its clock.
  std::shared_ptr<RecordingSender> sender = std::make_shared<RecordingSender>();
  std::shared_ptr<std::atomic<bool>> found = std::make_shared<std::atomic<bool>>(false);
  // Reports are posted to this object's thread, which is the test's. They arrive only when events
  // are processed, which is why the tests pump.
  QObject context;
  QStringList trace;
  int exhausted = 0, failed = 0;

  // Wires each event to the fixture's counters and trace. Every plan here uses public port 30000.
  std::unique_ptr<FindPort> Make(std::shared_ptr<SearchClock> clock, TestSettings t = {}) {
    FindPort::Events e;
    e.trace = [this](const QString& l) { trace << l; };
    e.exhausted = [this] { ++exhausted; };
    e.failed = [this] { ++failed; };
    return std::make_unique<FindPort>(Plan(30000, t), sender, std::move(clock), found, &context,
                                      std::move(e));
  }
};

TEST_F(FindPortThread, AStaleThreadStopsAndAStartAfterItNeverRevivesIt) {
  // The first search sleeps in its long first pause; it is told to stop, and a second one
  // starts at once, as the next set-up does.
  auto first = Make(std::make_shared<SteadySearchClock>());
  // Stop is requested while the first search may still be in its 500 ms first pause. The real
  // clock's pause must end at the stop request for Join to return promptly.
  first->Start();
  first->Stop();
  auto second = Make(std::make_shared<SteadySearchClock>());
  second->Start();
  // The first is joined only after the second has started, so a start elsewhere must not undo the
  // first's stop.
  first->Join();
  EXPECT_TRUE(first->Done());
  EXPECT_EQ(first->End(), PortSearchEnd::Stopped);
  // The second one runs on; once it is stopped too, nothing of either is reported.
  EXPECT_FALSE(second->Done());
  second->Stop();
  second->Join();
  // Delivers whatever either search had already posted to context; none of it may reach the
  // counters or the trace.
  QCoreApplication::processEvents();
  EXPECT_EQ(exhausted, 0);
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(trace.isEmpty());
}

TEST_F(FindPortThread, AFruitlessSearchReportsOnceOnTheContextsThread) {
  struct Instant : SearchClock {
    void Sleep(int, const std::stop_token&) override {}
  };
  // With pauses that return at once, the full search runs to its end in moments.
  auto search = Make(std::make_shared<Instant>());
  search->Start();
  search->Join();
  EXPECT_EQ(search->End(), PortSearchEnd::Exhausted);
  // Join has returned but the report is still queued for the context's thread, so the counter is
  // unchanged until events are pumped.
  EXPECT_EQ(exhausted, 0) << "nothing runs on the search thread itself";
  ASSERT_TRUE(callstest::PumpUntil([&] { return exhausted == 1; }));
  // Default tuning with single sends: 20 + 48 * 1200 = 57620 probes.
  EXPECT_EQ(sender->Count(), 20u + 48u * 1200u);
  EXPECT_EQ(trace.last(), QStringLiteral("端口搜索失败，结束退出。"));
}

TEST_F(FindPortThread, ReportsOfAStoppedSearchAreDropped) {
  struct Instant : SearchClock {
    void Sleep(int, const std::stop_token&) override {}
  };
  auto search = Make(std::make_shared<Instant>());
  search->Start();
  search->Join();
  // The end and its report were already posted; a Stop before delivery drops both the exhausted
  // event and the trace lines.
  search->Stop();  // after its end, before its report was delivered
  QCoreApplication::processEvents();
  EXPECT_EQ(exhausted, 0);
  EXPECT_TRUE(trace.isEmpty());
}

TEST_F(FindPortThread, AnErrorInTheSearchIsReported) {
  struct Failing : SearchClock {
    // A throw from the first pause ends the search; it must surface as failed, not as exhausted.
    void Sleep(int, const std::stop_token&) override { throw std::runtime_error("no"); }
  };
  auto search = Make(std::make_shared<Failing>());
  search->Start();
  search->Join();
  ASSERT_TRUE(callstest::PumpUntil([&] { return failed == 1; }));
  EXPECT_EQ(exhausted, 0);
}

}  // namespace portsearch_test
