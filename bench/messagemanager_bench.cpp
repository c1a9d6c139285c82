// Opening a conversation of 10,000 stored messages in the message manager (target: under
// 100 ms), from LoadConversation until the list shows its last rows and the preview the last
// message, drawn once. Only the serial numbers of the conversation are read whole; the rows'
// writers, dates, times and texts only for the rows the list shows. Printed: the time, and
// the bodies read (the rows read for the list and the preview's one).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdlib>
#include <memory>

#include "client/app/appstate.h"
#include "client/app/features.h"
#include "client/messages/conversationlist.h"
#include "client/messages/messagebody.h"
#include "client/messages/messagemanager.h"
#include "client/store/databasemodule.h"
#include "client/store/programfolder.h"
#include "platform/db/tdatetime.h"

namespace {

constexpr int kOwn = 10001;
constexpr int kContact = 10002;
constexpr int kRows = 10000;

struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<TForm37> form;
  Fixture() {
    ResetClientState();
    SetProgramFolder(dir.path());
    form = std::make_unique<TForm37>();
    form->CreateTables();
    form->OpenTables(nullptr);
    Form37 = form.get();
    LoginAccount.record.profile().setUserID(kOwn);
    LoginAccount.record.profile().setNickname(QStringLiteral("me"));
    MessageBody body;
    body.face = "Tahoma";
    body.text = QString::fromUtf16(u"a message of an ordinary length\r\uFFFC and a second line");
    body.emoticons = "\x05";
    const QByteArray bytes = body.Write();
    const double now = db::ToTDateTime(QDateTime::currentDateTime());
    // Seeded straight into the table: storing a message keeps 99 rows a conversation.
    db::Table& m = form->DBISAMTable4;
    m.StartTransaction();
    for (int i = 0; i < 2 * kRows; ++i) {
      m.Append();
      m.FieldByName(QStringLiteral("toID")).SetAsInteger(kOwn);
      m.FieldByName(QStringLiteral("ID")).SetAsInteger(i % 2 == 0 ? kContact : 20000 + i % 77);
      m.FieldByName(QStringLiteral("type")).SetAsBoolean(i % 4 == 0);
      m.FieldByName(QStringLiteral("msgDateTime")).SetAsDateTime(now - 2.0 * kRows + i);
      m.FieldByName(QStringLiteral("message")).SetAsBytes(bytes);
      m.Post();
    }
    m.Commit();
  }
  ~Fixture() {
    ResetClientState();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Form37 = nullptr;
  }
};

void BM_OpenConversationOf10000Messages(benchmark::State& state) {
  Fixture f;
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

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
