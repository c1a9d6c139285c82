// The key derived on a worker thread ahead of the first open, and what a session makes of it.
// Run under ThreadSanitizer as well: the worker and the session meet only in the future.
#include "platform/db/keyderivation.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "dbfixture.h"
#include "platform/db/sessionkey.h"

namespace {

using Table = db::Table;

class KeyInAdvanceTest : public DbTest {
 protected:
  // Each case counts the derivations of a start: it begins as a process of its own would.
  void SetUp() override {
    db::ForgetProvenKeys();
    DbTest::SetUp();
  }
  QString path(const char* table) const { return session.TableFile(QLatin1String(table)); }
  // A session of the next start on the same folder.
  // A new start is a new process: it has no key of an earlier session.
  void nextStart(db::Session& s, const char* password) const {
    db::ForgetProvenKeys();
    s.AddPassword(QLatin1String(password));
    s.SetDatabaseFolder(session.DatabaseFolder());
  }
};

TEST(Pbkdf2HmacSha1, GivesTheBytesOfOpenSsl) {
  struct Case {
    QByteArray password, salt;
    int iterations, bytes;
  } const cases[] = {
      {"tarquv.mizol", QByteArray(16, '\x9b'), 64000, 32},  // the tables' key: two blocks
      {"", "salt", 3, 20},
      {QByteArray(200, 'p'), "salt", 2, 45},  // hashed first; a part of a third block
      {QByteArray(64, 'b'), "", 10, 20},      // exactly one block of key
      {QByteArray(65, 'c'), QByteArray(100, 's'), 1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.password.size() << " bytes, " << c.iterations << " rounds");
    QByteArray expected(c.bytes, 0), got(c.bytes, 0);
    ASSERT_EQ(PKCS5_PBKDF2_HMAC(c.password.data(), int(c.password.size()),
                                reinterpret_cast<const unsigned char*>(c.salt.data()),
                                int(c.salt.size()), c.iterations, EVP_sha1(), c.bytes,
                                reinterpret_cast<unsigned char*>(expected.data())),
              1);
    ASSERT_TRUE(db::Pbkdf2HmacSha1(c.password, c.salt, c.iterations,
                                   reinterpret_cast<unsigned char*>(got.data()), c.bytes));
    EXPECT_EQ(got.toHex(), expected.toHex());
  }
  // RFC 6070's vectors, independent of OpenSSL's own derivation.
  const struct {
    const char* password;
    const char* salt;
    int iterations;
    const char* hex;
  } rfc[] = {{"password", "salt", 4096, "4b007901b765489abead49d926f721d065a429c1"},
             {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
              "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"}};
  for (const auto& v : rfc) {
    const QByteArray hex(v.hex);
    QByteArray out(hex.size() / 2, 0);
    ASSERT_TRUE(db::Pbkdf2HmacSha1(v.password, v.salt, v.iterations,
                                   reinterpret_cast<unsigned char*>(out.data()), int(out.size())));
    EXPECT_EQ(out.toHex(), hex) << v.password;
  }
}

TEST_F(KeyInAdvanceTest, TheWorkerDerivesExactlyTheKeyOfThePasswordAndTheSalt) {
  const QByteArray salt = db::FileSalt(path("contact"));
  db::SecretBytes now;
  ASSERT_TRUE(db::DerivePassphraseKey("secret-1", salt, &now));

  db::KeyInAdvance ahead = db::KeyInAdvance::Start("secret-1", salt);
  ASSERT_TRUE(ahead.started());
  EXPECT_TRUE(ahead.isFor("secret-1", salt));
  EXPECT_FALSE(ahead.isFor("secret-2", salt));
  EXPECT_FALSE(ahead.isFor("secret-1", QByteArray(16, '\x5a')));
  db::SecretBytes taken;
  ASSERT_TRUE(ahead.take(&taken));
  EXPECT_EQ(taken.view(), now.view());
  EXPECT_FALSE(ahead.started());  // taken once
  EXPECT_FALSE(ahead.take(&taken));

  // No file salt, no derivation: the session derives when it needs to.
  EXPECT_FALSE(db::KeyInAdvance::Start("secret-1", QByteArray()).started());
  EXPECT_FALSE(db::KeyInAdvance::Start("secret-1", salt.left(15)).started());
}

TEST_F(KeyInAdvanceTest, ASessionTakesTheKeyOnlyForItsPasswordAndTheSaltOfTheFile) {
  const QByteArray salt = db::FileSalt(path("contact"));
  struct Case {
    const char* what;
    const char* sessionPassword;
    const char* aheadPassword;
    QByteArray aheadSalt;
    bool opens;
    int ahead;  // derivations made ahead
  } const cases[] = {
      {"the password and the salt of the files", "secret-1", "secret-1", salt, true, 1},
      {"another password than the session's", "secret-1", "secret-2", salt, true, 0},
      {"another salt than the files'", "secret-1", "secret-1", QByteArray(16, '\x5a'), true, 0},
      // A wrong password stays a wrong password, whether derived ahead or not.
      {"the wrong password, ahead", "secret-2", "secret-2", salt, false, 1},
      {"the wrong password, derived here", "secret-2", "secret-1", salt, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray before = dir.read(QStringLiteral("database/contact.dat"));
    db::Session s;
    nextStart(s, c.sessionPassword);
    s.OfferKey(db::KeyInAdvance::Start(c.aheadPassword, c.aheadSalt));
    for (const char* table : {"contact", "note"}) {
      Table t(&s, QLatin1String(table));
      EXPECT_EQ(t.Open(), c.opens) << table;
      if (!c.opens) {
        EXPECT_EQ(t.LastErrorKind(), db::ErrorKind::Damaged) << table;
      }
    }
    if (c.opens) {
      EXPECT_EQ(s.KeyDerivations(), 1);
    }
    EXPECT_EQ(s.KeyDerivationsAhead(), c.ahead);
    EXPECT_EQ(dir.read(QStringLiteral("database/contact.dat")), before);
  }
}

TEST_F(KeyInAdvanceTest, ADerivationNeverTakenEndsWithItsSessionOrItsPassword) {
  const QByteArray salt = db::FileSalt(path("contact"));
  {
    db::Session s;  // a start that ends before it opens a table
    nextStart(s, "secret-1");
    s.OfferKey(db::KeyInAdvance::Start("secret-1", salt));
  }
  {
    db::KeyInAdvance left = db::KeyInAdvance::Start("secret-1", salt);  // never offered
  }
  // A new password drops what was derived for the old one, even for the same text.
  db::Session s;
  nextStart(s, "secret-1");
  s.OfferKey(db::KeyInAdvance::Start("secret-1", salt));
  s.AddPassword(QStringLiteral("secret-1"));
  Table t(&s, QStringLiteral("contact"));
  ASSERT_TRUE(t.Open());
  EXPECT_EQ(s.KeyDerivations(), 1);
  EXPECT_EQ(s.KeyDerivationsAhead(), 0);
}

}  // namespace
