/*
 * Tests the fixed 482-byte user record: its layout against a hand-made fixture, blank and zeroed
 * records, the size rule, and the cutting of UTF-16 and code-page text. It also covers reading
 * fields that lack a NUL, the list, sex, postcode and privacy helpers, and zlib packing with an
 * all-or-nothing unpack.
 */
#include "client/store/userrecord.h"

#include <gtest/gtest.h>

#include <random>

#include "fixturehex.h"
#include "goldenprofile.h"
#include "platform/util/bytes.h"
#include "platform/util/zlib.h"

namespace {
// A character outside the basic plane, which takes a surrogate pair of two UTF-16 units.
const QString kAstral = QString::fromUtf8("😀");

QString repeat(const QString& s, int n) {
  return s.repeated(n);
}

// The record's bytes from `offset` for `size` bytes.
QByteArray at(const UserRecord& r, qsizetype offset, qsizetype size) {
  return r.bytes().mid(offset, size);
}

// Random bytes of exactly kSize, the length fromBytes accepts, give a record with arbitrary field
// contents.
UserRecord randomRecord(std::mt19937& rng) {
  QByteArray b(UserRecord::kSize, '\0');
  for (auto& c : b) c = static_cast<char>(rng());
  return *UserRecord::fromBytes(b);
}
}  // namespace

TEST(UserRecord, GoldenLayoutMatchesTheHandMadeFixture) {
  const QByteArray golden = ReadHexFixture("userrecord_golden.hex");
  ASSERT_EQ(golden.size(), UserRecord::kSize);
  const UserRecord written = GoldenProfile();
  const QByteArray bytes = written.bytes();
  for (qsizetype i = 0; i < UserRecord::kSize; ++i)
    ASSERT_EQ(bytes[i], golden[i]) << "first difference at byte " << i;

  const auto read = UserRecord::fromBytes(golden);
  ASSERT_TRUE(read.has_value());
  ExpectGoldenProfileFields(*read);
}

TEST(UserRecord, BlankAndZeroedRecords) {
  // A blank record is all zero except byte 75, which is 1, and the five list bytes, which are 127,
  // the list value for none.
  QByteArray expect(UserRecord::kSize, '\0');
  expect[75] = 1;
  for (int i : {225, 246, 247, 248, 269}) expect[i] = 127;
  EXPECT_EQ(UserRecord::Blank().bytes(), expect);
  EXPECT_EQ(UserRecord().bytes(), QByteArray(UserRecord::kSize, '\0'));

  const UserRecord blank = UserRecord::Blank();
  for (std::uint8_t v : {blank.mobileModel(), blank.zodiac(), blank.bloodType(), blank.horoscope(),
                         blank.occupation()})
    EXPECT_EQ(UserRecord::ListIndex(v), -1);
  EXPECT_EQ(blank.sexListIndex(), 0);
}

TEST(UserRecord, FromBytesRefusesAnyOtherSize) {
  for (qsizetype n : {0, 75, 481, 483, 607})
    EXPECT_FALSE(UserRecord::fromBytes(QByteArray(n, 'x')).has_value()) << n;
  EXPECT_TRUE(UserRecord::fromBytes(QByteArray(482, 'x')).has_value());
}

TEST(UserRecord, WideTextIsCutToWidthMinusOneWithoutSplittingAPair) {
  const struct {
    QString text;
    QString stored;
  } cases[] = {
      {"", ""},
      {"123456789", "123456789"},  // fills the nickname exactly, NUL in its last unit
      {"1234567890", "123456789"},
      {repeat(QString::fromUtf8("昵"), 12), repeat(QString::fromUtf8("昵"), 9)},
      {"12345678" + kAstral, "12345678"},  // the pair would need units 9 and 10
      {"1234567" + kAstral + "x", "1234567" + kAstral},
  };
  // The nickname is 20 bytes (10 UTF-16 units) at offset 35, so at most 9 units of text fit before
  // the NUL. Twelve Chinese characters keep 9, and a surrogate pair that would take units 9 and 10
  // is dropped whole rather than split.
  for (const auto& c : cases) {
    UserRecord r = UserRecord::Blank();
    r.setNickname(QStringLiteral("previous!"));  // a shorter text must clear the longer one
    r.setProvince(QStringLiteral("Prov"));
    r.setNickname(c.text);
    EXPECT_EQ(r.nickname(), c.stored) << c.text.toStdString();
    QByteArray field = util::toUtf16Le(c.stored);
    field.append(20 - field.size(), '\0');
    EXPECT_EQ(at(r, 35, 20), field) << c.text.toStdString();
    EXPECT_EQ(r.province(), QStringLiteral("Prov"));
    EXPECT_EQ(r.sex(), 1);  // the byte before
  }
  // The description keeps at most 79 units, so 100 units of ab come back as the first 79.
  UserRecord d;
  d.setDescription(repeat("ab", 50));
  EXPECT_EQ(d.description(), repeat("ab", 50).left(79));
  EXPECT_EQ(d.authMode(), 0);  // the byte after
}

TEST(UserRecord, EightBitTextIsCutAtACharacterBoundary) {
  const struct {
    const char* what;
    int cp;
    QString text;
    QByteArray stored;  // the email field's (or home page's) text bytes
    bool homepage;
  } cases[] = {
      {"31 ASCII fill email", 936, QString(31, 'e'), QByteArray(31, 'e'), false},
      {"32 ASCII cut to 31", 936, QString(32, 'e'), QByteArray(31, 'e'), false},
      {"31 double-byte: 15 kept", 936, repeat(kDbcs, 31), QByteArray("\xD6\xD0").repeated(15),
       true},
      {"1 + 15 double-byte fit exactly", 936, "a" + repeat(kDbcs, 15),
       "a" + QByteArray("\xD6\xD0").repeated(15), true},
      {"2 + 15 double-byte: the last is left out", 936, "ab" + repeat(kDbcs, 15),
       "ab" + QByteArray("\xD6\xD0").repeated(14), true},
      {"western page", 1252, QString::fromUtf8("café"), "caf\xE9", true},
      {"missing character", 936, "x" + kAstral, "x?", true},
  };
  for (const auto& c : cases) {
    UserRecord r = UserRecord::Blank();
    // Email is 32 bytes at offset 117 and the home page 32 bytes at offset 270, so 31 bytes of
    // text fit. In code page 936 each Chinese character takes two bytes, so 31 of them keep 15.
    // With ab in front only 14 fit, because a 15th would need bytes 31 and 32.
    const qsizetype offset = c.homepage ? 270 : 117;
    if (c.homepage)
      r.setHomepage(c.text, c.cp);
    else
      r.setEmail(c.text, c.cp);
    QByteArray field = c.stored;
    field.append(32 - field.size(), '\0');
    EXPECT_EQ(at(r, offset, 32), field) << c.what;
    EXPECT_EQ(c.homepage ? r.homepage(c.cp) : r.email(c.cp), win::CodePage::decode(c.stored, c.cp))
        << c.what;
  }
}

TEST(UserRecord, FieldsWithoutANulAreReadToTheirWidthOnly) {
  // Each field below is filled to its full width with no NUL, and the field after it holds its own
  // text, so a read that ran past the width would pick up the neighbour's characters.
  QByteArray b = UserRecord::Blank().bytes();
  const QByteArray ten = util::toUtf16Le(QStringLiteral("ABCDEFGHIJ"));
  b.replace(35, 20, ten);  // nickname, no NUL
  b.replace(55, 20, util::toUtf16Le(QStringLiteral("Prov")) + QByteArray(12, '\0'));
  b.replace(117, 32, QByteArray(32, 'm'));                   // email, no NUL
  b.replace(149, 4, util::toUtf16Le(QStringLiteral("Ad")));  // address after it
  b.replace(463, 19, QByteArray(19, '7'));                   // idCard, the last field
  const UserRecord r = *UserRecord::fromBytes(b);
  EXPECT_EQ(r.nickname(), QStringLiteral("ABCDEFGHIJ"));
  EXPECT_EQ(r.province(), QStringLiteral("Prov"));
  EXPECT_EQ(r.email(936), QString(32, 'm'));
  EXPECT_EQ(r.address(), QStringLiteral("Ad"));
  EXPECT_EQ(r.idCard(936), QString(19, '7'));
}

TEST(UserRecord, ListsSexPostcodeAndPrivacy) {
  EXPECT_EQ(UserRecord::ListIndex(127), -1);
  EXPECT_EQ(UserRecord::ListIndex(0), 0);
  EXPECT_EQ(UserRecord::ListIndex(255), 255);  // not "none": only 127 is
  EXPECT_EQ(UserRecord::ListValue(-1), 127);
  EXPECT_EQ(UserRecord::ListValue(3), 3);
  EXPECT_EQ(UserRecord::ListValue(300), 127);

  UserRecord r;
  // Only sex value 1 maps to list index 0; the bytes 0, 2 and 255 all map to 1, and the setter
  // maps back the other way.
  for (std::uint8_t sex : {0, 2, 255}) {
    r.setSex(sex);
    EXPECT_EQ(r.sexListIndex(), 1) << int(sex);
  }
  r.setSexListIndex(0);
  EXPECT_EQ(r.sex(), 1);
  r.setSexListIndex(1);
  EXPECT_EQ(r.sex(), 0);

  r.setPostcode(0);
  EXPECT_EQ(r.postcodeText(), QString());
  r.setPostcode(100000);
  EXPECT_EQ(r.postcodeText(), QStringLiteral("100000"));
  // The postcode is a little-endian 32-bit integer at byte 189: 100000 is 0x000186A0 and is stored
  // as A0 86 01 00. A postcode of 0 shows as empty text.
  EXPECT_EQ(at(r, 189, 4), QByteArray("\xA0\x86\x01\x00", 4));

  const struct {
    std::uint8_t privacy;
    bool hiddenFromFriend, hiddenFromStranger;
  } cases[] = {
      {0, false, false}, {1, false, true}, {2, true, true}, {3, true, true}, {255, true, true}};
  // Privacy 0 hides contact data from nobody, 1 hides it from strangers only, and 2 or more hides
  // it from friends too.
  for (const auto& c : cases) {
    r.setPrivacy(c.privacy);
    EXPECT_EQ(r.contactDataHidden(true), c.hiddenFromFriend) << int(c.privacy);
    EXPECT_EQ(r.contactDataHidden(false), c.hiddenFromStranger) << int(c.privacy);
  }
}

TEST(UserRecord, PackFitsAndRoundTrips) {
  std::mt19937 rng(482);
  std::vector<UserRecord> records = {UserRecord(), UserRecord::Blank(), GoldenProfile()};
  for (int i = 0; i < 300; ++i) records.push_back(randomRecord(rng));
  for (const UserRecord& r : records) {
    // Every packed record, including 300 random ones, must fit in 495 bytes and inflate back to an
    // equal record.
    const QByteArray z = r.Pack();
    ASSERT_FALSE(z.isEmpty());
    EXPECT_LE(z.size(), 495);
    EXPECT_EQ(static_cast<unsigned char>(z[1]), 0xDA);  // level 9
    UserRecord back = UserRecord::Blank();
    ASSERT_TRUE(back.Unpack(z));
    EXPECT_EQ(back, r);
  }
}

TEST(UserRecord, UnpackTakesOnlyAWholeRecordAndOtherwiseChangesNothing) {
  const UserRecord incoming = GoldenProfile();
  const QByteArray z = incoming.Pack();
  std::mt19937 rng(7);
  const UserRecord before = randomRecord(rng);  // what the target held: another user's data

  const struct {
    const char* what;
    QByteArray stream;
    bool accepted;
  } cases[] = {
      {"whole stream", z, true},
      {"missing its last byte", z.left(z.size() - 1), true},
      {"missing its checksum", z.left(z.size() - 4), true},
      {"junk", QByteArray("\x01\x02not a stream\xff\xfe"), false},
      {"empty", QByteArray(), false},
      {"short record", util::zCompress(incoming.bytes().left(300)), false},
      {"cut in the data", z.left(z.size() / 2), false},
      {"longer record", util::zCompress(incoming.bytes() + QByteArray(10, 'x')), false},
  };
  // Each case starts from another user's record. An accepted stream must replace that record
  // exactly, and a refused one must leave it unchanged. A stream cut in its trailing checksum
  // still yields all 482 bytes and is accepted. A stream cut in the data, or one holding a record
  // of another length, is refused.
  for (const auto& c : cases) {
    UserRecord target = before;
    EXPECT_EQ(target.Unpack(c.stream), c.accepted) << c.what;
    EXPECT_EQ(target, c.accepted ? incoming : before) << c.what;
  }
}
