// The contact model under a large friend list: a list of 2,000 friends applied through its
// frame handler, then 10,000 presence changes of one friend per frame through the presence
// handlers, with a view that does nothing. Prints the time per change (change_time) and what
// a whole list takes.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <random>
#include <vector>

#include "client/contacts/contactframes.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contactmoves.h"
#include "client/contacts/contactstore.h"
#include "platform/util/bytes.h"

namespace {

constexpr int kFriends = 2000;
constexpr int kChanges = 10000;

struct ContactBench {
  ContactModel model;
  ContactStore store;  // no tables are open: the stored side does nothing
  ContactMoves moves{model, store};
  ContactFrames frames{model, store, moves};

  void send(std::uint8_t code, const QByteArray& body) {
    frames.Dispatch(FrameView{code, body.constData(), static_cast<int>(body.size())});
  }
};

// Friends with nicknames, as a stored list gives them, in an order unlike their numbers.
QByteArray FriendList(std::vector<std::int32_t>* numbers) {
  std::mt19937 rng(2000);
  util::ByteWriter w;
  w.u8(17);
  for (int i = 0; i < kFriends; ++i) {
    const std::int32_t n = 100000 + static_cast<std::int32_t>(rng() % 900000);
    numbers->push_back(n);
    w.i32(n);
  }
  return w.take();
}

void GiveCaptions(ContactModel& model, const std::vector<std::int32_t>& numbers) {
  std::mt19937 rng(7);
  for (std::int32_t n : numbers)
    model.Change(ContactGroup::Friends, n, [&rng](Contact& c) {
      c.caption = QString::number(rng() % 500);  // many equal captions
      c.hasProfile = rng() % 4 != 0;
    });
  model.SortContactGroup(ContactGroup::Friends);
}

void BM_ApplyFriendList(benchmark::State& state) {
  std::vector<std::int32_t> numbers;
  const QByteArray list = FriendList(&numbers);
  for (auto _ : state) {
    ContactBench c;
    c.send(FrameFriendList, list);
    benchmark::DoNotOptimize(c.model.Count(ContactGroup::Friends));
  }
}
BENCHMARK(BM_ApplyFriendList)->Unit(benchmark::kMillisecond);

void BM_PresenceChanges(benchmark::State& state) {
  std::vector<std::int32_t> numbers;
  ContactBench c;
  c.send(FrameFriendList, FriendList(&numbers));
  GiveCaptions(c.model, numbers);

  // One friend per frame: online, away or offline, picked at random.
  std::mt19937 rng(10000);
  const std::uint8_t codes[] = {FrameOnline, FrameAway, FrameOffline};
  std::vector<std::pair<std::uint8_t, QByteArray>> frames;
  for (int i = 0; i < kChanges; ++i) {
    util::ByteWriter w(4);
    w.i32(numbers[rng() % numbers.size()]);
    frames.emplace_back(codes[rng() % 3], w.take());
  }
  for (auto _ : state)
    for (const auto& [code, body] : frames) c.send(code, body);
  state.counters["change_time"] =
      benchmark::Counter(double(kChanges) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PresenceChanges)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
