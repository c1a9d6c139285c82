// Opening a conversation of 10,000 stored messages in the message manager (target: under
// 100 ms), from LoadConversation until the list shows its last rows and the preview the last
// message, drawn once. Only the serial numbers of the conversation are read whole; the rows'
// writers, dates, times and texts only for the rows the list shows. Printed: the time, and
// the bodies read (the rows read for the list and the preview's one).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <QTreeWidget>
#include <cstdlib>

#include "client/messages/conversationlist.h"
#include "client/chat/messagemanager.h"
#include "conversationfixture.h"
#include "benchmain.h"

namespace {

constexpr int kContact = ConversationFixture::kContact;
constexpr int kRows = ConversationFixture::kRows;

void BM_OpenConversationOf10000Messages(benchmark::State& state) {
  ConversationFixture f;
  TTntForm20* w = MessageManager();
  w->resize(640, 480);
  w->show();
  QTreeWidgetItem* node = w->AddContactNode(ContactGroup::Friends, kContact, "friend", 0);
  int rowsRead = 0;
  for (auto _ : state) {
    w->SetCurrentContactNode(node);
    w->LoadConversation();
    w->grab();  // the list's shown rows and the preview drawn
    state.PauseTiming();
    rowsRead = w->Rows->RowsRead();
    if (w->Rows->rowCount() != kRows) state.SkipWithError("the list does not hold every row");
    w->Rows->Clear();
    state.ResumeTiming();
  }
  state.counters["bodies read"] = rowsRead + 1;
  state.counters["rows listed"] = kRows;
}
BENCHMARK(BM_OpenConversationOf10000Messages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
