// The identity keys of calls as the client keeps them: its own pair per account, the key of
// each contact from its first call, and the question when a contact's key has changed.
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <algorithm>

#include "callstestutil.h"
#include "client/calls/callsetup.h"
#include "client/calls/peerkeyquestion.h"
#include "client/calls/peerkeystore.h"
#include "client/calls/peersession.h"
#include "client/l10n/language.h"
#include "client/seam/debuglog.h"
#include "client/seam/features.h"
#include "client/ui/notices.h"
#include "platform/db/sealingkey.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "support/tempdir.h"

namespace peerkeys_test {

using callstest::PumpUntil;

// What someone who can read the table file and knows the tables' password reads, through
// SQLCipher's own interface: the secKey and pubKey of each row, by (ID, peerID).
struct KeptRow {
  QByteArray pub, sec;
};
std::map<std::pair<int, int>, KeptRow> ReadWithPassword(const QString& file,
                                                        const QByteArray& password) {
  std::map<std::pair<int, int>, KeptRow> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
          SQLITE_OK &&
      sqlite3_key(db, password.constData(), int(password.size())) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT ID, peerID, pubKey, secKey FROM peerKey", -1, &st,
                           nullptr) == SQLITE_OK) {
      const auto blob = [&](int col) {
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, col)),
                          sqlite3_column_bytes(st, col));
      };
      while (sqlite3_step(st) == SQLITE_ROW)
        rows[{sqlite3_column_int(st, 0), sqlite3_column_int(st, 1)}] = {blob(2), blob(3)};
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return rows;
}

unsigned ModeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class PeerKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientState();
    session.AddPassword("key-store-secret");
    session.SetDatabaseFolder(dir.path());
    store = std::make_unique<PeerKeyStore>(&session, keyFile());
    SetPeerKeys(store.get());
  }
  void TearDown() override {
    SetPeerKeyAsker(nullptr);
    SetPeerKeys(nullptr);
    MessageTable.assign({});
    ResetClientState();
  }
  // The client hosts a call as 10001 with its own pair and what it keeps for 10002.
  bool HostAs10001(callstest::PostSink& client) {
    PeerChannelSetup setup = callstest::ClientSetup(&client);
    setup.identity = store->OwnIdentity(10001);
    setup.peerKey = store->KeptKey(10001, 10002);
    PeerState.sessionOpen = true;
    return InitPeerSession(setup) && HostPeerSession(0) == peer::kOk;
  }
  // Writes the row of `account`'s own pair as it stands, past the store.
  bool PutOwnRow(int account, const QByteArray& pub, const QByteArray& sec) {
    db::Table t(&session);
    t.SetTableName("peerKey");
    if (!t.Open()) return false;
    t.Append();
    t.FieldByName("ID").SetAsInteger(account);
    t.FieldByName("peerID").SetAsInteger(0);
    t.FieldByName("pubKey").SetAsBytes(pub);
    t.FieldByName("secKey").SetAsBytes(sec);
    return t.Post();
  }
  // The user's sealing key, in a folder of its own that the store makes.
  QString keyFile() const { return dir.file("home/keys/sealing.key"); }

  TestDir dir;
  db::Session session;
  std::unique_ptr<PeerKeyStore> store;
};

TEST_F(PeerKeysTest, EachAccountHasOneKeyPairAndKeepsOneKeyPerContact) {
  const auto own = store->OwnIdentity(10001);
  ASSERT_TRUE(own.valid());
  // Made once: the same pair from the file on the next start.
  PeerKeyStore again(&session, keyFile());
  EXPECT_EQ(again.OwnIdentity(10001).publicKey, own.publicKey);
  EXPECT_EQ(again.OwnIdentity(10001).secretKey, own.secretKey);
  EXPECT_NE(again.OwnIdentity(10003).publicKey, own.publicKey);
  EXPECT_FALSE(store->OwnIdentity(0).valid());

  const QByteArray a(32, 'a'), b(32, 'b');
  struct Step {
    const char* what;
    std::int32_t account, contact;
    QByteArray keep;  // empty: only read
    bool kept;
    QByteArray reads;
  } steps[] = {
      {"nothing kept yet", 10001, 10002, {}, false, {}},
      {"the first key", 10001, 10002, a, true, a},
      {"another account's contact stays apart", 10003, 10002, {}, false, {}},
      {"a trusted new key replaces it", 10001, 10002, b, true, b},
      {"a key of the wrong size is refused", 10001, 10002, QByteArray(31, 'c'), false, b},
      {"no contact number", 10001, 0, a, false, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (!s.keep.isEmpty()) EXPECT_EQ(store->Keep(s.account, s.contact, s.keep), s.kept);
    EXPECT_EQ(PeerKeyStore(&session, keyFile()).KeptKey(s.account, s.contact), s.reads);
  }
  // The table is encrypted like the six tables: nothing of a key is in the clear.
  QFile f(session.TableFile("peerKey"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray file = f.readAll();
  EXPECT_FALSE(file.contains(b));
  EXPECT_FALSE(file.contains(own.publicKey));
}

TEST_F(PeerKeysTest, AChangedKeyIsAdmittedOnlyWhenTheUserTrustsItAndIsThenKept) {
  const peer::handshake::Identity otherId = peer::handshake::Identity::Make();
  const QByteArray stale = peer::handshake::Identity::Make().publicKey;
  struct Case {
    const char* what;
    QByteArray kept;  // what the client keeps for 10002 before the call
    int answer;       // -1: not asked
    bool admitted;
    QByteArray keptAfter;
  } cases[] = {
      {"first call: the key is kept", {}, -1, true, otherId.publicKey},
      {"the key as kept: no question", otherId.publicKey, -1, true, otherId.publicKey},
      {"changed and trusted", stale, 1, true, otherId.publicKey},
      {"changed and not trusted", stale, 0, false, stale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetClientState();
    QStringList lines;
    for (int i = 0; i < 100; ++i) lines << QString();
    lines[98] = QStringLiteral("%1: new %2, kept %3?");
    MessageTable.assign(lines);
    SetPeerKeys(store.get());
    if (!c.kept.isEmpty()) ASSERT_TRUE(store->Keep(10001, 10002, c.kept));
    std::vector<QString> asked;
    QString question;
    SetPeerKeyAsker([&](const QString& number, const QString& text) {
      asked.push_back(number);
      question = text;
      return c.answer == 1;
    });
    callstest::PostSink client{true};
    ASSERT_TRUE(HostAs10001(client));
    callstest::OtherParty other("10002", "10001", callstest::TestSecret(), otherId);
    const bool dialled = other.Dial(CurrentPeerChannel()->Session().LocalPort());
    EXPECT_EQ(dialled, c.admitted);
    if (c.admitted) {
      ASSERT_TRUE(PumpUntil([&] { return PeerPlayerCount() == 2; }));
      ASSERT_TRUE(PumpUntil([&] { return store->KeptKey(10001, 10002) == c.keptAfter; }));
    } else {
      EXPECT_EQ(PeerPlayerCount(), 1);
      EXPECT_EQ(store->KeptKey(10001, 10002), c.keptAfter);
    }
    EXPECT_EQ(asked, c.answer < 0 ? std::vector<QString>{} : std::vector<QString>{"10002"});
    if (c.answer >= 0) {
      // Both keys are there to compare: the one shown now and the one kept.
      EXPECT_TRUE(question.contains(PeerKeyFingerprint(otherId.publicKey))) << question;
      EXPECT_TRUE(question.contains(PeerKeyFingerprint(stale))) << question;
      EXPECT_NE(PeerKeyFingerprint(otherId.publicKey), PeerKeyFingerprint(stale));
    }
    ClosePeerSession(true);
    ASSERT_TRUE(store->Keep(10001, 10002, QByteArray(32, 'x')));  // the next case sets its own
  }
}

std::vector<QString> loggedLines;
void KeepLogLine(DebugMemo, const QString& line) {
  loggedLines.push_back(line);
}

TEST_F(PeerKeysTest, ACallThatGaveOutItsExchangesTellsBothUsersOnceAndLogsWhy) {
  // The client hosts and keeps another key for 10002; diallers with the call's secret come
  // one after the other, each with a new key, and the user trusts none.
  QStringList lines;
  for (int i = 0; i <= kExchangesSpentLine; ++i) lines << QStringLiteral("L%1").arg(i);
  lines[98] = QStringLiteral("%1: new %2, kept %3?");
  MessageTable.assign(lines);
  const QString spent = QStringLiteral("L%1").arg(kExchangesSpentLine);
  const auto noticeTexts = [] {
    QStringList out;
    for (TTntForm22* n : OpenNotices()) out << n->TntLabel2->text();
    return out;
  };
  ASSERT_TRUE(store->Keep(10001, 10002, peer::handshake::Identity::Make().publicKey));
  int asked = 0;
  SetPeerKeyAsker([&](const QString&, const QString&) {
    ++asked;
    return false;
  });
  loggedLines.clear();
  SetDebugLogSink(&KeepLogLine);
  callstest::PostSink client{true};
  ASSERT_TRUE(HostAs10001(client));
  const std::uint16_t port = CurrentPeerChannel()->Session().LocalPort();
  const int budget = peer::SessionOptions().keyExchanges;
  for (int i = 0; i < budget; ++i) {
    callstest::OtherParty other("10002", "10001", callstest::TestSecret(),
                                peer::handshake::Identity::Make());
    EXPECT_FALSE(other.Dial(port));
    EXPECT_EQ(other.channel->ConnectResult(), peer::kErrRefused);
  }
  EXPECT_EQ(asked, budget);
  // The host's user hears of it, and the log says why.
  ASSERT_TRUE(PumpUntil([&] { return noticeTexts().contains(spent); }));
  FlushDebugLog();
  EXPECT_TRUE(std::any_of(loggedLines.begin(), loggedLines.end(), [](const QString& l) {
    return l.contains(QStringLiteral("could not be set up safely"));
  }));
  // A dialler now is refused before any exchange, and its own user is told the same.
  callstest::OtherParty late("10002", "10001", callstest::TestSecret(),
                             peer::handshake::Identity::Make());
  EXPECT_FALSE(late.Dial(port));
  EXPECT_EQ(late.channel->ConnectResult(), peer::kErrSpent);
  ASSERT_TRUE(PumpUntil([&] { return late.sink.Count(win::WM_PEER_CONNECT_FAILED) == 1; }));
  EXPECT_EQ(asked, budget);
  // When the set-up timer ends the call, the time-out notice does not follow the first.
  CallSetupTimedOut();
  EXPECT_EQ(noticeTexts(), QStringList{spent});
  // Its session closes on a thread of its own, which posts to the sink until it ends.
  JoinHangUpThreads();
  SetDebugLogSink(nullptr);
  for (TTntForm22* n : OpenNotices()) delete n;
}

// The attack of a user who can read the table and knows the built-in password: the row of the
// account's own pair holds its public key and, in place of the secret key, a value sealed with
// the user's own key, which lies in an owner-only file outside the program folder.
TEST_F(PeerKeysTest, TheOwnSecretKeyIsKeptSealedWithTheUsersOwnKey) {
  const auto own = store->OwnIdentity(10001);
  ASSERT_TRUE(own.valid());
  const auto rows = ReadWithPassword(session.TableFile("peerKey"), session.Key());
  ASSERT_EQ(rows.count({10001, 0}), 1u);
  const KeptRow& row = rows.at({10001, 0});
  EXPECT_EQ(row.pub, own.publicKey);
  EXPECT_TRUE(db::SealingKey::LooksSealed(row.sec, int(own.secretKey.size())));
  // Neither the key nor its seed (its first half, from which the whole key follows).
  EXPECT_FALSE(row.sec.contains(own.secretKey.left(32)));
  EXPECT_FALSE(row.sec.contains(own.secretKey.left(16)));

  EXPECT_EQ(ModeOf(keyFile()), 0600u);
  EXPECT_EQ(ModeOf(QFileInfo(keyFile()).path()), 0700u);
  EXPECT_EQ(ModeOf(session.TableFile("peerKey")), 0600u);

  // Copied into another account's row, the sealed value opens nowhere: that account gets a
  // pair of its own.
  ASSERT_TRUE(PutOwnRow(10003, row.pub, row.sec));
  const auto other = store->OwnIdentity(10003);
  ASSERT_TRUE(other.valid());
  EXPECT_NE(other.publicKey, own.publicKey);
  EXPECT_EQ(store->OwnIdentity(10001).secretKey, own.secretKey);
}

// A store of an earlier build kept the secret key as it stands: the same pair is used, and it
// is sealed at its first use.
TEST_F(PeerKeysTest, AClearSecretOfAnEarlierBuildIsSealedAtItsFirstUse) {
  const peer::handshake::Identity earlier = peer::handshake::Identity::Make();
  ASSERT_TRUE(store->Keep(10001, 10002, QByteArray(32, 'k')));  // makes the table
  ASSERT_TRUE(PutOwnRow(10001, earlier.publicKey, earlier.secretKey));
  ASSERT_EQ(ReadWithPassword(session.TableFile("peerKey"), session.Key()).at({10001, 0}).sec,
            earlier.secretKey);

  const auto id = PeerKeyStore(&session, keyFile()).OwnIdentity(10001);
  EXPECT_EQ(id.publicKey, earlier.publicKey);
  EXPECT_EQ(id.secretKey, earlier.secretKey);
  const auto rows = ReadWithPassword(session.TableFile("peerKey"), session.Key());
  EXPECT_TRUE(db::SealingKey::LooksSealed(rows.at({10001, 0}).sec, 64));
  EXPECT_FALSE(rows.at({10001, 0}).sec.contains(earlier.secretKey.left(16)));
  EXPECT_EQ(rows.at({10001, 10002}).pub, QByteArray(32, 'k'));
  // And opened again from its sealed form.
  EXPECT_EQ(PeerKeyStore(&session, keyFile()).OwnIdentity(10001).secretKey, earlier.secretKey);
}

// Without the user's key the account does not break: the contacts' kept keys stay, a key that
// cannot be read now is never replaced (and the kept pair comes back with it), and only a key
// that is gone for good (made anew) or is someone else's gives the account a new pair.
TEST_F(PeerKeysTest, WithoutTheUsersKeyTheCallsIdentityFailsSafely) {
  struct Case {
    const char* what;
    std::function<void(const QString& file)> spoil;
    bool newPair;  // false: no pair at all now (the call makes one for itself alone)
  } cases[] = {
      {"the key file is gone", [](const QString& f) { QFile::remove(f); }, true},
      {"another user's key",
       [](const QString& f) {
         QFile::remove(f);
         QFile k(f);
         ASSERT_TRUE(k.open(QIODevice::WriteOnly));
         k.write(QByteArray(32, 'o'));
         k.close();
         k.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
       },
       true},
      {"a key file cut short", [](const QString& f) { ASSERT_TRUE(QFile::resize(f, 5)); }, false},
      {"a folder where the key should be",
       [](const QString& f) {
         QFile::remove(f);
         ASSERT_TRUE(QDir().mkpath(f));
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(QFileInfo(keyFile()).path()).removeRecursively();
    QFile::remove(session.TableFile("peerKey"));
    const auto own = PeerKeyStore(&session, keyFile()).OwnIdentity(10001);
    ASSERT_TRUE(own.valid());
    ASSERT_TRUE(PeerKeyStore(&session, keyFile()).Keep(10001, 10002, QByteArray(32, 'c')));
    QFile kept(keyFile());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray key = kept.readAll();
    kept.close();
    const QByteArray sealed =
        ReadWithPassword(session.TableFile("peerKey"), session.Key()).at({10001, 0}).sec;

    c.spoil(keyFile());
    const QFileInfo spoilt(keyFile());
    const qint64 spoiltSize = spoilt.isFile() ? spoilt.size() : -1;
    const auto now = PeerKeyStore(&session, keyFile()).OwnIdentity(10001);
    EXPECT_EQ(PeerKeyStore(&session, keyFile()).KeptKey(10001, 10002), QByteArray(32, 'c'));
    if (c.newPair) {
      ASSERT_TRUE(now.valid());
      EXPECT_NE(now.publicKey, own.publicKey);
      // Kept from now on.
      EXPECT_EQ(PeerKeyStore(&session, keyFile()).OwnIdentity(10001).publicKey, now.publicKey);
    } else {
      EXPECT_FALSE(now.valid());
      EXPECT_EQ(ReadWithPassword(session.TableFile("peerKey"), session.Key()).at({10001, 0}).sec,
                sealed);
      const QFileInfo after(keyFile());
      EXPECT_EQ(after.isFile() ? after.size() : -1, spoiltSize);
      // The key back in its place: the kept pair again.
      QDir(keyFile()).removeRecursively();
      QFile::remove(keyFile());
      QFile back(keyFile());
      ASSERT_TRUE(back.open(QIODevice::WriteOnly));
      back.write(key);
      back.close();
      EXPECT_EQ(PeerKeyStore(&session, keyFile()).OwnIdentity(10001).secretKey, own.secretKey);
    }
  }
}

}  // namespace peerkeys_test
