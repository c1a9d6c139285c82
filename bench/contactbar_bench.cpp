// The contact bar with a group of 2,000 contacts: giving every button a new place in one pass
// with one layout (what the contact list does after sorting a group), and moving one button
// by its index; the layout itself costs the few buttons on screen, not the whole group.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/outlookbar/outlookbar.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/outlookbar/outlookbutton.h"
#include "benchmain.h"

namespace {

constexpr int kButtons = 2000;

struct Group {
  Group() {
    bar.resize(180, 600);
    header = new TmxOutlookBarHeader(&bar);
    for (int i = 0; i < kButtons; ++i)
      buttons.push_back(header->CreateButton(QStringLiteral("contact %1").arg(i)));
    bar.show();
  }
  TmxOutlookBar bar;
  TmxOutlookBarHeader* header = nullptr;
  std::vector<TOutlookButton*> buttons;
};

void BM_CreateGroup(benchmark::State& state) {
  for (auto _ : state) {
    Group g;
    benchmark::DoNotOptimize(g.header->GetButtonCount());
  }
  state.counters["buttons"] = kButtons;
}
BENCHMARK(BM_CreateGroup)->Unit(benchmark::kMillisecond);

void BM_SetButtonOrderAndLayout(benchmark::State& state) {
  Group g;
  std::vector<TOutlookButton*> order = g.buttons;
  for (auto _ : state) {
    std::reverse(order.begin(), order.end());
    g.header->SetButtonOrder(order);
  }
  state.counters["buttons"] = kButtons;
  state.counters["shown"] = static_cast<double>(g.header->PageSize() + 1);
}
BENCHMARK(BM_SetButtonOrderAndLayout)->Unit(benchmark::kMicrosecond);

// One contact moves to the top of the group: it and the button there swap indexes, each
// change laying the group out again.
void BM_MoveOneButton(benchmark::State& state) {
  Group g;
  for (auto _ : state) {
    TOutlookButton* top = g.header->GetButtonByIndex(0);
    TOutlookButton* moving = g.header->GetButtonByIndex(kButtons / 2);
    moving->SetButtonIndex(0);
    top->SetButtonIndex(kButtons / 2);
  }
  state.counters["buttons"] = kButtons;
}
BENCHMARK(BM_MoveOneButton)->Unit(benchmark::kMicrosecond);

// Paging through the group: each step shows a new page and hides the old one.
void BM_ScrollDownPage(benchmark::State& state) {
  Group g;
  for (auto _ : state) {
    if (g.header->TopIndex() >= kButtons - 1) g.header->SetTopIndex(0);
    g.header->ScrollDownPage();
  }
}
BENCHMARK(BM_ScrollDownPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
