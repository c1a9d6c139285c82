// Opening the recent history of a message view whose conversation holds 10,000 stored
// messages (target: under 100 ms). Only the 30 rows the list shows are read; the figure
// includes building their entries and laying out the list.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "client/chat/chatwindows.h"
#include "client/messages/messagebody.h"
#include "client/seam/features.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/programfolder.h"
#include "conversationfixture.h"
#include "platform/db/tdatetime.h"
#include "benchmain.h"

namespace {

constexpr int kContact = ConversationFixture::kContact;

void BM_OpenViewHistoryOf10000Messages(benchmark::State& state) {
  ConversationFixture f;
  TTntForm16* view = ViewWindows().Open(kContact);
  view->show();
  for (auto _ : state) {
    view->TntButton2Click();  // on: reads and shows the 30 newest
    view->LV1->doItemsLayout();
    state.PauseTiming();
    if (view->LV1->count() != 30) state.SkipWithError("the list does not hold 30 entries");
    view->TntButton2Click();  // off again
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenViewHistoryOf10000Messages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
