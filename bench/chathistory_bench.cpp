// Opening the recent history of a message view whose conversation holds 10,000 stored
// messages (target: under 100 ms). Only the 30 rows the list shows are read; the figure
// includes building their entries and laying out the list.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "client/app/appstate.h"
#include "client/app/features.h"
#include "client/messages/chatwindows.h"
#include "client/messages/messagebody.h"
#include "client/store/databasemodule.h"
#include "client/store/programfolder.h"
#include "platform/db/tdatetime.h"

namespace {

constexpr int kOwn = 10001;
constexpr int kContact = 10002;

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
    db::Table& m = form->DBISAMTable4;
    m.StartTransaction();
    // The contact's 10,000 and as many of other conversations around them.
    for (int i = 0; i < 20000; ++i) {
      m.Append();
      m.FieldByName(QStringLiteral("toID")).SetAsInteger(kOwn);
      m.FieldByName(QStringLiteral("ID")).SetAsInteger(i % 2 == 0 ? kContact : 20000 + i % 77);
      m.FieldByName(QStringLiteral("type")).SetAsBoolean(i % 4 == 0);
      m.FieldByName(QStringLiteral("msgDateTime")).SetAsDateTime(now - 20000.0 + i);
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

void BM_OpenViewHistoryOf10000Messages(benchmark::State& state) {
  Fixture f;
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

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
