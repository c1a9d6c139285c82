// The contact model under a large friend list: a list of 2,000 friends applied through its
// frame handler, then 10,000 presence changes of one friend per frame through the presence
// handlers, with a view that does nothing and then with the contact bar as the view (on the
// offscreen platform). Prints the time per change (change_time) and what a whole list takes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <random>
#include <vector>

#include "client/contacts/contactbarsetup.h"
#include "client/contacts/contactbarview.h"
#include "client/contacts/contactframes.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contactmoves.h"
#include "client/contacts/contactstore.h"
#include "platform/outlookbar/outlookbar.h"
#include "platform/util/bytes.h"
#include "platform/vcl/imagelist.h"
#include "benchmain.h"

namespace {

constexpr int kFriends = 2000;
constexpr int kChanges = 10000;

struct ContactBench {
  ContactModel model;
  ContactStore store;  // no tables are open: the stored side does nothing
  ContactMoves moves{model, store};
  ContactFrames frames{model, store, moves};

  // The main window's bar as the view, when `withBar`.
  vcl::TImageList online, offline, away;
  std::unique_ptr<TmxOutlookBar> bar;
  std::unique_ptr<ContactBarView> view;

  explicit ContactBench(bool withBar = false) {
    if (!withBar) return;
    bar = std::make_unique<TmxOutlookBar>();
    bar->resize(96, 300);
    const ContactBarHeaders h = ConfigureContactBar(bar.get(), &online);
    view = std::make_unique<ContactBarView>(
        bar.get(), std::array<TmxOutlookBarHeader*, 3>{h.Header1, h.Header2, h.Header3},
        ContactPortraits{&online, &offline, &away});
    model.SetView(view.get());
    bar->SetActiveHeader(h.Header1);
  }
  ~ContactBench() { model.SetView(nullptr); }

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
    ContactBench c(state.range(0) != 0);
    c.send(FrameFriendList, list);
    benchmark::DoNotOptimize(c.model.Count(ContactGroup::Friends));
  }
}
BENCHMARK(BM_ApplyFriendList)->ArgName("bar")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PresenceChanges(benchmark::State& state) {
  std::vector<std::int32_t> numbers;
  ContactBench c(state.range(0) != 0);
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
BENCHMARK(BM_PresenceChanges)->ArgName("bar")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
