#include "platform/util/bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

using util::ByteReader;
using util::ByteWriter;

// A reader points into bytes it does not own; one made over a temporary read freed memory.
static_assert(std::is_constructible_v<ByteReader, const QByteArray&>);
static_assert(!std::is_constructible_v<ByteReader, QByteArray&&>);

namespace {
QByteArray raw(std::initializer_list<int> bytes) {
  QByteArray out;
  for (int b : bytes) out.append(static_cast<char>(b));
  return out;
}
const QString kAstral = QString::fromUtf8("😀");  // one character, two units
}  // namespace

TEST(ByteReader, ReadsLittleEndianAtAnyOffset) {
  const QByteArray b = raw({0xAA, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF});
  ByteReader r(b);
  EXPECT_EQ(r.u8(), 0xAA);
  EXPECT_EQ(r.i32(), 0x12345678);  // odd offset
  EXPECT_EQ(r.i16(), -2);
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.atEnd());
}

TEST(ByteReader, ReadPastTheEndFailsCleanlyAndStaysFailed) {
  const QByteArray b = raw({1, 2, 3});
  ByteReader r(b);
  EXPECT_EQ(r.u16(), 0x0201);
  EXPECT_EQ(r.u32(), 0u);  // needs 4, 1 left
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.pos(), 2);  // a failed read consumes nothing
  EXPECT_EQ(r.u8(), 0);   // and later reads fail too, although a byte is left
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.bytes(1).isEmpty());
  EXPECT_TRUE(r.ansiz().isEmpty());
}

TEST(ByteReader, BadCountsAndPositionsFail) {
  const QByteArray b = raw({1, 2, 3, 4});
  const struct {
    const char* what;
    std::function<void(ByteReader&)> op;
  } cases[] = {
      {"bytes beyond end", [](ByteReader& r) { r.bytes(5); }},
      {"negative bytes", [](ByteReader& r) { r.bytes(-1); }},
      {"skip beyond end", [](ByteReader& r) { r.skip(5); }},
      {"negative skip", [](ByteReader& r) { r.skip(-1); }},
      {"seek beyond end", [](ByteReader& r) { r.seek(5); }},
      {"negative seek", [](ByteReader& r) { r.seek(-1); }},
      {"field beyond end", [](ByteReader& r) { r.utf16Field(3); }},
      {"8-bit field beyond end", [](ByteReader& r) { r.ansiField(5); }},
  };
  for (const auto& c : cases) {
    ByteReader r(b);
    c.op(r);
    EXPECT_FALSE(r.ok()) << c.what;
  }
  ByteReader r(b);
  EXPECT_FALSE(r.has(5));
  EXPECT_FALSE(r.has(-1));
  EXPECT_TRUE(r.has(4));
  EXPECT_TRUE(r.ok());  // has() only asks
  r.seek(4);
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.rest().isEmpty());
  EXPECT_TRUE(r.ok());
}

TEST(ByteReader, EmptyReaderFailsWithoutTouchingMemory) {
  ByteReader r;
  EXPECT_EQ(r.u8(), 0);
  EXPECT_FALSE(r.ok());
  const QByteArray none;
  ByteReader e(none);
  EXPECT_TRUE(e.ansiz().isEmpty());
  EXPECT_TRUE(e.utf16z().isEmpty());
}

TEST(ByteReader, FixedFieldsStopAtNulOrWidth) {
  // "ab" NUL "c" | "xyz" without NUL | next byte
  const QByteArray b = raw({'a', 0, 'b', 0, 0, 0, 'c', 0, 'x', 'y', 'z', 0x55});
  ByteReader r(b);
  EXPECT_EQ(r.utf16Field(4), QStringLiteral("ab"));
  EXPECT_EQ(r.pos(), 8);  // the whole width is consumed
  EXPECT_EQ(r.ansiField(3), QByteArray("xyz"));
  EXPECT_EQ(r.u8(), 0x55);
  EXPECT_TRUE(r.ok());

  const QByteArray full = util::toUtf16Le(QStringLiteral("0123456789")) + raw({'P', 0});
  ByteReader f(full);
  EXPECT_EQ(f.utf16Field(10), QStringLiteral("0123456789"));  // no NUL: its width, no more
  EXPECT_EQ(f.utf16Field(1), QStringLiteral("P"));
}

TEST(ByteReader, TerminatedTexts) {
  const QByteArray b = util::toUtf16Le(QStringLiteral("hi")) + raw({0, 0, 'x', 0, 'k'});
  ByteReader r(b);
  EXPECT_EQ(r.utf16z(), QStringLiteral("hi"));
  EXPECT_EQ(r.utf16z(), QStringLiteral("x"));  // runs out, the odd last byte is dropped
  EXPECT_TRUE(r.atEnd());
  const QByteArray ansi = raw({'o', 'k', 0, 'n', 'o'});
  ByteReader a(ansi);
  EXPECT_EQ(a.ansiz(), QByteArray("ok"));
  EXPECT_EQ(a.ansiz(), QByteArray("no"));
  EXPECT_TRUE(a.atEnd());
}

TEST(ByteWriter, FieldsHaveTheirExactWidthAndAlwaysANul) {
  const struct {
    QString text;
    qsizetype units;
    QString stored;
  } cases[] = {
      {"", 10, ""},
      {"123456789", 10, "123456789"},          // fills the field, NUL in the last unit
      {"1234567890", 10, "123456789"},         // one too many
      {"12345678" + kAstral, 10, "12345678"},  // the pair would lose its low half: cut before
      {"1234567" + kAstral, 10, "1234567" + kAstral},  // the pair fits whole
      {QString("ab") + QChar(0) + "cd", 10, "ab"},     // nothing after an embedded NUL
      {"x", 1, ""},
  };
  for (const auto& c : cases) {
    ByteWriter w;
    w.utf16Field(c.text, c.units).u8(0xEE);
    ASSERT_EQ(w.size(), c.units * 2 + 1) << c.text.toStdString();
    const QByteArray out = w.data();
    EXPECT_EQ(out.left(c.stored.size() * 2), util::toUtf16Le(c.stored)) << c.text.toStdString();
    EXPECT_EQ(out.mid(c.stored.size() * 2, (c.units - c.stored.size()) * 2),
              QByteArray((c.units - c.stored.size()) * 2, '\0'))
        << c.text.toStdString();
  }
  ByteWriter none;
  none.utf16Field("abc", 0).ansiField("abc", 0);
  EXPECT_EQ(none.size(), 0);
}

TEST(ByteWriter, EightBitFieldsCutToWidthMinusOne) {
  const struct {
    QByteArray text;
    qsizetype width;
    QByteArray expect;
  } cases[] = {
      {"", 4, QByteArray(4, '\0')},
      {"abc", 4, QByteArray("abc\0", 4)},
      {"abcd", 4, QByteArray("abc\0", 4)},
      {QByteArray("a\0b", 3), 4, QByteArray("a\0\0\0", 4)},
  };
  for (const auto& c : cases) {
    ByteWriter w;
    w.ansiField(c.text, c.width);
    EXPECT_EQ(w.data(), c.expect) << c.text.toStdString();
  }
}

TEST(ByteWriter, WritesLittleEndian) {
  ByteWriter w;
  w.u8(1).i32(0x12345678).u16(0xBEEF).i16(-1);
  EXPECT_EQ(w.data(), raw({1, 0x78, 0x56, 0x34, 0x12, 0xEF, 0xBE, 0xFF, 0xFF}));
}

TEST(Utf16, CutNeverLeavesALoneHighSurrogate) {
  const QString s = "ab" + kAstral + "c";  // units: a b H L c
  const struct {
    qsizetype units;
    QString expect;
  } cases[] = {{-1, ""}, {0, ""}, {1, "a"}, {2, "ab"}, {3, "ab"}, {4, "ab" + kAstral},
               {5, s},   {9, s}};
  for (const auto& c : cases) EXPECT_EQ(util::cutUtf16(s, c.units), c.expect) << c.units;
  EXPECT_EQ(util::fromUtf16Le(raw({'a', 0, 'b'})), QStringLiteral("a"));
}

TEST(InPlaceFields, WriteOnlyTheirOwnBytes) {
  QByteArray rec(12, '\x7F');
  util::writeUtf16Field(rec.data() + 1, 3, QStringLiteral("wxyz"));
  EXPECT_EQ(rec, raw({0x7F, 'w', 0, 'x', 0, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F}));
  EXPECT_EQ(util::readUtf16Field(rec.constData() + 1, 3), QStringLiteral("wx"));
  util::writeAnsiField(rec.data() + 7, 4, QString::fromUtf8("a中文"), 936);
  // "a" + one double-byte character is 3 bytes; the second does not fit whole.
  EXPECT_EQ(rec.mid(6), raw({0, 'a', 0xD6, 0xD0, 0, 0x7F}));
  EXPECT_EQ(util::readAnsiField(rec.constData() + 7, 4, 936), QString::fromUtf8("a中"));
  // A field with no NUL is read to its width and no further.
  EXPECT_EQ(util::readAnsiField(rec.constData() + 7, 3, 936), QString::fromUtf8("a中"));
}

TEST(PeekPoke, OutOfRangeIsIgnored) {
  QByteArray b = raw({1, 2, 3, 4, 5});
  EXPECT_EQ(util::peek<std::int32_t>(b, 1), 0x05040302);
  EXPECT_EQ(util::peek<std::int32_t>(b, 2), 0);
  EXPECT_EQ(util::peek<std::int32_t>(b, -1), 0);
  util::poke<std::int32_t>(b, 2, -1);
  util::poke<std::int32_t>(b, -1, -1);
  EXPECT_EQ(b, raw({1, 2, 3, 4, 5}));
}
