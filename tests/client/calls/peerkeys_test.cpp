// The identity keys of calls as the client keeps them: its own pair per account, the key of
// each contact from its first call, and the question when a contact's key has changed.
#include <gtest/gtest.h>

#include "callstestutil.h"
#include "client/calls/peerkeyquestion.h"
#include "client/calls/peerkeystore.h"
#include "client/calls/peersession.h"
#include "client/l10n/language.h"
#include "client/seam/features.h"
#include "platform/db/session.h"
#include "support/tempdir.h"

namespace peerkeys_test {

using callstest::PumpUntil;

class PeerKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientState();
    session.AddPassword("key-store-secret");
    session.SetDatabaseFolder(dir.path());
    store = std::make_unique<PeerKeyStore>(&session);
    SetPeerKeys(store.get());
  }
  void TearDown() override {
    SetPeerKeyAsker(nullptr);
    SetPeerKeys(nullptr);
    MessageTable.assign({});
    ResetClientState();
  }
  TestDir dir;
  db::Session session;
  std::unique_ptr<PeerKeyStore> store;
};

TEST_F(PeerKeysTest, EachAccountHasOneKeyPairAndKeepsOneKeyPerContact) {
  const auto own = store->OwnIdentity(10001);
  ASSERT_TRUE(own.valid());
  // Made once: the same pair from the file on the next start.
  PeerKeyStore again(&session);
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
    EXPECT_EQ(PeerKeyStore(&session).KeptKey(s.account, s.contact), s.reads);
  }
  // The key file is encrypted like the six tables: nothing of a key is in the clear.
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
    PeerChannelSetup setup = callstest::ClientSetup(&client);
    setup.identity = store->OwnIdentity(10001);
    setup.peerKey = store->KeptKey(10001, 10002);
    PeerState.sessionOpen = true;
    ASSERT_TRUE(InitPeerSession(setup));
    ASSERT_EQ(HostPeerSession(0), peer::kOk);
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

}  // namespace peerkeys_test
