// Figures of the database layer on this machine:
//   - opening the six tables (key derivation and integrity check included);
//   - loading 1,000 friend rows with their 482-byte records for one owner (target: < 50 ms);
//   - storing 10,000 messages in one owner's history, and the 21-day purge over them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QHash>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "client/store/databasemodule.h"
#include "client/store/loginrecord.h"
#include "client/store/programfolder.h"
#include "platform/db/dberror.h"
#include "platform/db/tdatetime.h"

namespace {

constexpr int kOwner = 7;
constexpr int kOther = 8;

struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<TForm37> form;
  Fixture() {
    SetProgramFolder(dir.path());
    form = std::make_unique<TForm37>();
    form->CreateTables();
    form->OpenTables(nullptr);
  }
};

void addFriends(db::Table& t, int owner, int count) {
  t.StartTransaction();
  for (int i = 0; i < count; ++i) {
    t.Append();
    t.FieldByName(QStringLiteral("ID")).SetAsInteger(owner);
    t.FieldByName(QStringLiteral("friendID")).SetAsInteger(100000 + i);
    t.FieldByName(QStringLiteral("friendRecord"))
        .SetAsBytes(QByteArray(UserRecord::kSize, char(i)));
    t.Post();
  }
  t.Commit();
}

// 10,000 messages with one contact each of 50, spread evenly over the last 42 days.
void addMessages(db::Table& m, int owner) {
  const double now = db::ToTDateTime(QDateTime::currentDateTime());
  const QByteArray body(120, 'm');
  m.StartTransaction();
  for (int i = 0; i < 10000; ++i) {
    m.Append();
    m.FieldByName(QStringLiteral("toID")).SetAsInteger(owner);
    m.FieldByName(QStringLiteral("ID")).SetAsInteger(200000 + i % 50);
    m.FieldByName(QStringLiteral("type")).SetAsBoolean(i % 2 == 0);
    m.FieldByName(QStringLiteral("msgDateTime")).SetAsDateTime(now - 42.0 * i / 10000.0);
    m.FieldByName(QStringLiteral("message")).SetAsBytes(body);
    m.Post();
  }
  m.Commit();
}

void BM_OpenAllTables(benchmark::State& state) {
  Fixture f;
  addMessages(f.form->DBISAMTable4, kOwner);
  for (auto _ : state) {
    state.PauseTiming();
    f.form->CloseTables();
    state.ResumeTiming();
    benchmark::DoNotOptimize(f.form->OpenTables(nullptr));
  }
}
BENCHMARK(BM_OpenAllTables)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadThousandFriends(benchmark::State& state) {
  Fixture f;
  db::Table& t = f.form->DBISAMTable2;
  addFriends(t, kOwner, 1000);
  addFriends(t, kOther, 1000);
  qint64 rows = 0;
  for (auto _ : state) {
    QHash<int, QByteArray> friends;
    t.SetFilter({{QStringLiteral("ID"), kOwner}});
    for (t.First(); !t.Eof(); t.Next())
      friends.insert(t.FieldByName(QStringLiteral("friendID")).AsInteger(),
                     t.FieldByName(QStringLiteral("friendRecord")).AsBytes());
    rows = friends.size();
    benchmark::DoNotOptimize(friends);
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_LoadThousandFriends)->Unit(benchmark::kMillisecond);

void BM_InsertTenThousandMessages(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    addMessages(f.form->DBISAMTable4, kOwner);
    state.PauseTiming();
    f.form->DBISAMQuery4.ParamByName(QStringLiteral("ID")).SetAsInteger(kOwner);
    f.form->DBISAMQuery4.ExecSQL();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsertTenThousandMessages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PurgeOlderThan21Days(benchmark::State& state) {
  Fixture f;
  db::Query& q = f.form->DBISAMQuery5;
  int deleted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    addMessages(f.form->DBISAMTable4, kOther);
    addMessages(f.form->DBISAMTable4, kOwner);
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(kOwner);
    q.ParamByName(QStringLiteral("msgDateTime"))
        .SetAsDateTime(db::ToTDateTime(QDateTime::currentDateTime().addDays(-21)));
    state.ResumeTiming();
    deleted = q.ExecSQL();
    state.PauseTiming();
    f.form->DBISAMQuery4.ParamByName(QStringLiteral("ID")).SetAsInteger(kOwner);
    f.form->DBISAMQuery4.ExecSQL();
    f.form->DBISAMQuery4.ParamByName(QStringLiteral("ID")).SetAsInteger(kOther);
    f.form->DBISAMQuery4.ExecSQL();
    state.ResumeTiming();
  }
  state.counters["deleted"] = deleted;
}
BENCHMARK(BM_PurgeOlderThan21Days)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
