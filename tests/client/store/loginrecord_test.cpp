/*
 * Tests the fixed 607-byte login record against a hand-made hex fixture and checks the size rule
 * in fromBytes, the cutting of its 8-bit text fields and the 20-byte password digest. It also
 * checks that the embedded user profile, which starts at byte 125, is unpacked in place.
 * AccountRecord's Reset is checked to clear the record and its three stamps together.
 */
#include "client/store/loginrecord.h"

#include <gtest/gtest.h>

#include "fixturehex.h"
#include "goldenprofile.h"

namespace {

// Builds the login record behind loginrecord_golden.hex with the golden profile embedded. The
// digest bytes A0 through B3 mark a 20-byte span, which the test later finds again at bytes 105 to
// 124.
LoginRecord GoldenLogin() {
  LoginRecord r;
  r.setServerHost("im.example-server.cn", kCp);
  r.setProxyType(LoginRecord::ProxySocks5);
  r.setProxyHost("proxy.example.net", kCp);
  r.setProxyPort(0x00010438);
  r.setProxyUser("proxyuser-16char", kCp);
  r.setProxyPassword(QString::fromUtf8("代理口令pw"), kCp);
  QByteArray digest;
  for (int i = 0; i < 20; ++i) digest.append(static_cast<char>(0xA0 + i));
  EXPECT_TRUE(r.setPasswordDigest(digest));
  r.setProfile(GoldenProfile());
  return r;
}
}  // namespace

TEST(LoginRecord, GoldenLayoutMatchesTheHandMadeFixture) {
  const QByteArray golden = ReadHexFixture("loginrecord_golden.hex");
  ASSERT_EQ(golden.size(), LoginRecord::kSize);
  const QByteArray bytes = GoldenLogin().bytes();
  ASSERT_EQ(bytes.size(), LoginRecord::kSize);
  // Comparing byte by byte stops at the first mismatch and names its offset, which says more than
  // one failed comparison of two 607-byte arrays.
  for (qsizetype i = 0; i < LoginRecord::kSize; ++i)
    ASSERT_EQ(bytes[i], golden[i]) << "first difference at byte " << i;

  const auto r = LoginRecord::fromBytes(golden);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->serverHost(kCp), QStringLiteral("im.example-server.cn"));
  EXPECT_EQ(r->proxyType(), LoginRecord::ProxySocks5);
  EXPECT_EQ(r->proxyHost(kCp), QStringLiteral("proxy.example.net"));
  EXPECT_EQ(r->proxyPort(), 0x00010438);
  EXPECT_EQ(r->proxyUser(kCp), QStringLiteral("proxyuser-16char"));
  EXPECT_EQ(r->proxyPassword(kCp), QString::fromUtf8("代理口令pw"));
  EXPECT_EQ(r->passwordDigest(), golden.mid(105, 20));
  EXPECT_EQ(r->profile().userID(), 0x12345678);  // bytes 125-128: the own number
  ExpectGoldenProfileFields(r->profile());
  EXPECT_EQ(*r, GoldenLogin());
}

TEST(LoginRecord, FromBytesRefusesAnyOtherSize) {
  // Only 607 is accepted: 482 is the size of a bare user record, and 606 and 608 are each one byte
  // off.
  for (qsizetype n : {0, 125, 482, 606, 608})
    EXPECT_FALSE(LoginRecord::fromBytes(QByteArray(n, 'x')).has_value()) << n;
  // Filler bytes come back unchanged through fromBytes and bytes().
  EXPECT_EQ(LoginRecord::fromBytes(QByteArray(607, 'x'))->bytes(), QByteArray(607, 'x'));
}

TEST(LoginRecord, TextFieldsKeepTheirNul) {
  const struct {
    const char* what;
    QString text;
    QByteArray stored;
    qsizetype offset, width;
    void (LoginRecord::*set)(const QString&, int);
  } cases[] = {
      {"host of 31", QString(31, 'h'), QByteArray(31, 'h'), 0, 32, &LoginRecord::setServerHost},
      {"host of 32", QString(32, 'h'), QByteArray(31, 'h'), 0, 32, &LoginRecord::setServerHost},
      {"proxy host of 40", QString(40, 'p'), QByteArray(31, 'p'), 33, 32,
       &LoginRecord::setProxyHost},
      // 16 double-byte characters need 32 bytes; 17 fit, so 8 characters stay.
      {"user of 16 Chinese", kDbcs.repeated(16), QByteArray("\xD6\xD0").repeated(8), 69, 18,
       &LoginRecord::setProxyUser},
      {"password a + 16 Chinese", "a" + kDbcs.repeated(16),
       "a" + QByteArray("\xD6\xD0").repeated(8), 87, 18, &LoginRecord::setProxyPassword},
  };
  // Each case first writes values into the neighbouring fields, so an overlong text write would
  // overwrite the proxy type at byte 32 or the port at bytes 65 to 68 and fail the last two
  // checks. The expected field is the stored text padded with NULs to the field width; for
  // example, a 32-character host keeps 31 bytes plus its NUL.
  for (const auto& c : cases) {
    LoginRecord r;
    r.setProxyType(0x5A);        // byte 32, between the two hosts
    r.setProxyPort(0x11223344);  // bytes 65-68, between the proxy host and user
    (r.*c.set)(c.text, kCp);
    const QByteArray b = r.bytes();
    QByteArray field = c.stored;
    field.append(c.width - field.size(), '\0');
    EXPECT_EQ(b.mid(c.offset, c.width), field) << c.what;
    EXPECT_EQ(r.proxyType(), 0x5A) << c.what;
    EXPECT_EQ(r.proxyPort(), 0x11223344) << c.what;
  }
}

TEST(LoginRecord, PasswordDigest) {
  LoginRecord r;
  // A digest of any length other than 20 is refused, and the stored digest stays all zero.
  EXPECT_FALSE(r.setPasswordDigest(QByteArray(19, 'd')));
  EXPECT_FALSE(r.setPasswordDigest(QByteArray(21, 'd')));
  EXPECT_EQ(r.passwordDigest(), QByteArray(20, '\0'));
  // SHA-1 over the UTF-16LE bytes, not over UTF-8 or 8-bit text.
  EXPECT_EQ(LoginRecord::PasswordDigestOf("abc").toHex(),
            QByteArray("9f04f41a848514162050e3d68c1a7abb441dc2b5"));
  EXPECT_EQ(LoginRecord::PasswordDigestOf(QString::fromUtf8("密码Pass")).toHex(),
            QByteArray("ae44005daba10df4936348c9c7ed7eccd57ed019"));
  EXPECT_TRUE(r.setPasswordDigest(LoginRecord::PasswordDigestOf("abc")));
  EXPECT_EQ(r.bytes().mid(105, 20), LoginRecord::PasswordDigestOf("abc"));
  // Setting the digest changes nothing past byte 124, so the 482 profile bytes stay zero.
  EXPECT_EQ(r.bytes().mid(125), QByteArray(482, '\0'));
}

TEST(LoginRecord, TheOwnProfileIsUnpackedInPlace) {
  LoginRecord r = GoldenLogin();
  const QByteArray head = r.bytes().left(125);
  UserRecord fresh = UserRecord::Blank();
  fresh.setNickname("NewName");
  fresh.setUserID(0);
  // What the login reply does: inflate over the own record, then put the own number back.
  const std::int32_t own = r.profile().userID();
  // Unpack inflates a full user record over the embedded profile, which also overwrites the user
  // id with 0. That is why the own number is saved before the call and restored after it.
  ASSERT_TRUE(r.profile().Unpack(fresh.Pack()));
  r.profile().setUserID(own);
  EXPECT_EQ(r.profile().nickname(), QStringLiteral("NewName"));
  EXPECT_EQ(r.profile().userID(), 0x12345678);
  EXPECT_EQ(r.bytes().left(125), head);
  // A broken stream leaves the own record as it was.
  const LoginRecord kept = r;
  EXPECT_FALSE(r.profile().Unpack(QByteArray("broken")));
  EXPECT_EQ(r, kept);
}

TEST(AccountRecord, ResetClearsTheRecordAndTheThreeStampsTogether) {
  AccountRecord a;
  a.record = GoldenLogin();
  a.InfoStamp = 7;
  a.FriendStamp = 249;
  a.BlackStamp = 1;
  a.Reset();
  EXPECT_EQ(a.record.bytes(), QByteArray(LoginRecord::kSize, '\0'));
  EXPECT_EQ(a.InfoStamp, 0);
  EXPECT_EQ(a.FriendStamp, 0);
  EXPECT_EQ(a.BlackStamp, 0);
}
