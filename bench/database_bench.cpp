// Figures of the database layer on this machine:
//   - deriving the tables' key (SQLCipher 3: PBKDF2-HMAC-SHA1, 64,000 rounds), with OpenSSL's
//     own PBKDF2 and with the derivation the start-up uses;
//   - opening the six tables: at a start after a clean close (cold: the key is derived once),
//     again in the same run (warm), after an unclean exit (every table checked in full), and
//     at the first start on older files with a salt each (each one rewritten once);
//   - loading 1,000 friend rows with their 482-byte records for one owner (target: < 50 ms);
//   - storing 10,000 messages in one owner's history, and the 21-day purge over them.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "client/store/databasemodule.h"
#include "client/store/loginrecord.h"
#include "client/store/programfolder.h"
#include "platform/db/dberror.h"
#include "platform/db/keyderivation.h"
#include "platform/db/tablestructure.h"
#include "platform/db/tdatetime.h"
#include "benchmain.h"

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

// Six tables as a start-up finds them: every file there, 10,000 messages in one history.
struct OpenFixture {
  QTemporaryDir dir;
  OpenFixture() {
    SetProgramFolder(dir.path());
    TForm37 form;
    form.CreateTables();
    form.OpenTables(nullptr);
    addMessages(form.DBISAMTable4, kOwner);
  }
  QString folder() const { return dir.filePath(QStringLiteral("database")); }
};

// The marker an unclean exit leaves in the database folder.
void leaveOpenMarker(const QString& folder) {
  QFile marker(folder + QLatin1Char('/') + QLatin1String(db::CleanClose::kMarker));
  marker.open(QIODevice::WriteOnly);
}

// A start: a new module (no key derived yet) opens the six tables after a clean close.
// Key derivations and full integrity checks of one open of the six tables.
void countWork(benchmark::State& state, const db::Session& s) {
  state.counters["derivations"] = s.KeyDerivations();
  state.counters["checks"] = s.IntegrityChecks();
}

// One start of the program as far as the tables go: a new module opens them (timed), and
// closes them cleanly (not timed).
void startOnce(benchmark::State& state) {
  TForm37 form;
  benchmark::DoNotOptimize(form.OpenTables(nullptr));
  state.PauseTiming();
  countWork(state, form.DBISAMSession1);
  form.CloseTables();
  state.ResumeTiming();
}

// The tables' key from the password and a file salt: OpenSSL's own PBKDF2 called as it
// stands, next to the derivation the start-up uses (the same bytes).
void BM_DeriveKeyOpenSsl(benchmark::State& state) {
  const QByteArray password(kDefaultDatabasePassword), salt(16, '\x9b');
  unsigned char key[32];
  for (auto _ : state)
    benchmark::DoNotOptimize(PKCS5_PBKDF2_HMAC(password.data(), int(password.size()),
                                               reinterpret_cast<const unsigned char*>(salt.data()),
                                               16, 64000, EVP_sha1(), 32, key));
}
BENCHMARK(BM_DeriveKeyOpenSsl)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DeriveKeyHere(benchmark::State& state) {
  const QByteArray password(kDefaultDatabasePassword), salt(16, '\x9b');
  db::SecretBytes key;
  for (auto _ : state) benchmark::DoNotOptimize(db::DerivePassphraseKey(password, salt, &key));
}
BENCHMARK(BM_DeriveKeyHere)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenAllTablesCold(benchmark::State& state) {
  OpenFixture f;
  for (auto _ : state) {
    startOnce(state);
  }
}
BENCHMARK(BM_OpenAllTablesCold)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same module closes and opens the six tables again.
void BM_OpenAllTablesWarm(benchmark::State& state) {
  OpenFixture f;
  TForm37 form;
  form.OpenTables(nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    form.CloseTables();
    state.ResumeTiming();
    benchmark::DoNotOptimize(form.OpenTables(nullptr));
  }
}
BENCHMARK(BM_OpenAllTablesWarm)->Unit(benchmark::kMillisecond)->Iterations(5);

// A start after a run that did not close the tables: every table gets the full check.
void BM_OpenAllTablesAfterUncleanExit(benchmark::State& state) {
  OpenFixture f;
  for (auto _ : state) {
    state.PauseTiming();
    leaveOpenMarker(f.folder());
    state.ResumeTiming();
    startOnce(state);
  }
}
BENCHMARK(BM_OpenAllTablesAfterUncleanExit)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first start on six files that each have their own salt, as every older program folder
// has them: each file is opened with the password once and rewritten under the shared salt.
void BM_OpenAllTablesFirstStartOnOlderFiles(benchmark::State& state) {
  QTemporaryDir dir;
  SetProgramFolder(dir.path());
  const QString folder = dir.filePath(QStringLiteral("database"));
  const QString pristine = dir.filePath(QStringLiteral("pristine"));
  for (const db::TableDef& t : DatabaseTables()) {
    db::Session own;  // a session per file: a salt per file
    own.AddPassword(QString::fromLatin1(kDefaultDatabasePassword));
    own.SetDatabaseFolder(pristine);
    db::CreateTable(own, t);
  }
  {
    db::Session s;
    s.AddPassword(QString::fromLatin1(kDefaultDatabasePassword));
    s.SetDatabaseFolder(pristine);
    db::Table m(&s, QStringLiteral("message"));
    m.Open();
    addMessages(m, kOwner);
  }
  for (auto _ : state) {
    state.PauseTiming();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const QString& name : QDir(pristine).entryList(QDir::Files))
      QFile::copy(pristine + QLatin1Char('/') + name, folder + QLatin1Char('/') + name);
    state.ResumeTiming();
    startOnce(state);
  }
}
BENCHMARK(BM_OpenAllTablesFirstStartOnOlderFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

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

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
