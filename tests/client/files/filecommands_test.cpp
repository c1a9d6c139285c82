// The commands and chunks of a file transfer, to the byte, and what is made of commands that
// another user's client sends.
#include "client/files/filecommands.h"

#include <gtest/gtest.h>

namespace filecommands_test {

// Lays out each UTF-16 unit low byte first, two bytes per unit, with no terminator. A character
// beyond the first plane is two surrogate units, so four bytes. Cases add the two-byte terminator
// themselves, so they can also leave it out or put bytes after it.
QByteArray Utf16(const QString& s) {
  QByteArray out;
  for (QChar c : s) {
    out.append(static_cast<char>(c.unicode() & 0xff));
    out.append(static_cast<char>(c.unicode() >> 8));
  }
  return out;
}

// Builds an offer body by hand: the tag 'F', the size least significant byte first (77 gives 0x4D,
// 0, 0, 0), then the name bytes exactly as given. This lets names that Encode would never write
// reach Parse.
QByteArray OfferBody(std::uint32_t size, const QByteArray& nameBytes) {
  QByteArray b("F");
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((size >> (8 * i)) & 0xff));
  return b + nameBytes;
}

// An offer is the tag, the size low byte first (0x01020304 becomes 04 03 02 01), each name unit in
// two bytes, then a zero unit: 1 + 4 + 2 * 2 + 2 = 11 bytes. An accept adds its start the same
// way, 6 bytes in all. A refusal is only 'f' and 0, and its start of 99 is not written.
TEST(FileCommands, EachCommandIsWrittenToTheByte) {
  EXPECT_EQ((FileOfferCommand{0x01020304, QStringLiteral("a文")}.Encode()),
            QByteArray("F\x04\x03\x02\x01"
                       "a\0\x87\x65\0\0",
                       11));
  EXPECT_EQ((FileAnswerCommand{true, 0xA0B0C0D0}.Encode()), QByteArray("f\x01\xD0\xC0\xB0\xA0", 6));
  EXPECT_EQ((FileAnswerCommand{false, 99}.Encode()), QByteArray("f\0", 2));
  // A cancel is 'A' and one letter for the side that stopped.
  EXPECT_EQ(FileCancelCommand{FileCancelCommand::Sender}.Encode(), QByteArray("As"));
  EXPECT_EQ(FileCancelCommand{FileCancelCommand::Receiver}.Encode(), QByteArray("Ar"));
}

TEST(FileCommands, WhatIsWrittenReadsBack) {
  for (const QString& name :
       {QStringLiteral("x"), QStringLiteral("报告 final.pdf"), QString(kMaxFileNameLength, u'n')}) {
    // 4000000000 is above the largest signed 32-bit value, so the size must be read back unsigned.
    const QByteArray body = FileOfferCommand{4000000000u, name}.Encode();
    // The size is the tag, four size bytes, two bytes per unit and the terminator: "x" gives 9
    // bytes and the 12-unit "报告 final.pdf" gives 31. The name of kMaxFileNameLength units must
    // still round-trip, so that length is allowed.
    EXPECT_EQ(body.size(), 2 * name.size() + 7);
    const auto back = FileOfferCommand::Parse(body.constData(), body.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size, 4000000000u);
    EXPECT_EQ(back->name, name);
  }
  for (const FileAnswerCommand& a :
       {FileAnswerCommand{true, 0}, FileAnswerCommand{true, 123456}, FileAnswerCommand{false, 0}}) {
    const QByteArray body = a.Encode();
    const auto back = FileAnswerCommand::Parse(body.constData(), body.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->accept, a.accept);
    EXPECT_EQ(back->start, a.start);
  }
}

TEST(FileCommands, BodiesOfTheWrongLengthAreDropped) {
  struct Case {
    const char* what;
    QByteArray body;
  } cases[] = {
      {"an offer of 6 bytes", QByteArray("F\1\0\0\0\0", 6)},
      {"an offer of 1 byte", QByteArray("F")},
      {"an accept without its offset", QByteArray("f\1", 2)},
      {"a refusal with an offset", QByteArray("f\0\0\0\0\0", 6)},
      {"an answer of 3 bytes", QByteArray("f\1\0", 3)},
      {"an answer of 7 bytes", QByteArray("f\1\0\0\0\0\0", 7)},
      {"an answer of 1 byte", QByteArray("f")},
      {"a cancel of 3 bytes", QByteArray("Asx")},
      {"a cancel of 1 byte", QByteArray("A")},
      {"a cancel of another side", QByteArray("Ax")},
  };
  // Every body goes to all three parsers, so each parser must refuse both a wrong length and
  // another command's tag.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* b = c.body.constData();
    const auto n = static_cast<std::size_t>(c.body.size());
    EXPECT_FALSE(FileOfferCommand::Parse(b, n));
    EXPECT_FALSE(FileAnswerCommand::Parse(b, n));
    EXPECT_FALSE(FileCancelCommand::Parse(b, n));
  }
}

TEST(FileCommands, AnOfferedNameIsTakenOnlyInItsSafeForm) {
  // One zero unit, the name's terminator.
  const QByteArray nul(2, '\0');
  struct Case {
    const char* what;
    QByteArray nameBytes;
    QString name;  // empty: the offer is to be refused
  } cases[] = {
      {"a plain name", Utf16("a.txt") + nul, QStringLiteral("a.txt")},
      {"a name with folders", Utf16("../x") + nul, QStringLiteral("x")},
      {"a Windows path", Utf16("C:\\temp\\a\\b") + nul, QStringLiteral("b")},
      {"a backslash inside", Utf16("a\\b") + nul, QStringLiteral("b")},
      {"control characters", Utf16(QStringLiteral("a\tb\nc\x01")) + nul, QStringLiteral("abc")},
      // Invisible characters that reorder or hide what the question shows: a right-to-left
      // override makes "invoice\u202Etxt.exe" read "invoiceexe.txt".
      {"a right-to-left override", Utf16(QStringLiteral("invoice\u202Etxt.exe")) + nul,
       QStringLiteral("invoicetxt.exe")},
      {"left-to-right and right-to-left marks", Utf16(QStringLiteral("\u200Ea\u200Fb")) + nul,
       QStringLiteral("ab")},
      {"embeddings and their end", Utf16(QStringLiteral("\u202Aa\u202Bb\u202Cc\u202Dd")) + nul,
       QStringLiteral("abcd")},
      {"the four isolates", Utf16(QStringLiteral("\u2066a\u2067b\u2068c\u2069d")) + nul,
       QStringLiteral("abcd")},
      {"a byte-order mark", Utf16(QStringLiteral("\uFEFFa.txt")) + nul, QStringLiteral("a.txt")},
      {"zero-width joiner, non-joiner and space",
       Utf16(QStringLiteral("a\u200Db\u200Cc\u200Bd")) + nul, QStringLiteral("abcd")},
      {"a soft hyphen and the Arabic letter mark", Utf16(QStringLiteral("a\u00ADb\u061Cc")) + nul,
       QStringLiteral("abc")},
      {"a tag character beyond the first plane", Utf16(QStringLiteral("a\U000E0041b")) + nul,
       QStringLiteral("ab")},
      {"line and paragraph separators", Utf16(QStringLiteral("a\u2028b\u2029c")) + nul,
       QStringLiteral("abc")},
      {"a lone surrogate", Utf16(QString(u'a') + QChar(0xD800) + u'b') + nul, QStringLiteral("ab")},
      {"letters beyond the first plane stay", Utf16(QStringLiteral("\U0001F600.png")) + nul,
       QStringLiteral("\U0001F600.png")},
      {"only format characters", Utf16(QStringLiteral("\u202E\u200E")) + nul, {}},
      {"format characters around \"..\"", Utf16(QStringLiteral("\u202E..\u2066")) + nul, {}},
      {"what ends at the first terminator", Utf16("ab") + nul + Utf16("cd") + nul,
       QStringLiteral("ab")},
      {"\"..\"", Utf16("..") + nul, {}},
      {"\".\"", Utf16(".") + nul, {}},
      {"a folder only", Utf16("dir/") + nul, {}},
      {"an empty name", nul, {}},
      {"no terminator", Utf16("abc"), {}},
      {"an odd byte after the terminator", Utf16("abc") + nul + "x", {}},
      {"the last unit not a terminator", Utf16("abc") + nul + Utf16("d"), {}},
      {"319 characters", Utf16(QString(319, u'a')) + nul, QString(319, u'a')},
      {"320 characters", Utf16(QString(320, u'a')) + nul, {}},
      {"895 characters", Utf16(QString(895, u'a')) + nul, {}},
      {"895 characters unterminated", Utf16(QString(895, u'a')) + "\0", {}},
  };
  // The "895 characters unterminated" case appends "\0" as a C string, which adds no bytes, so its
  // body ends with the last name unit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same size, 77, in every body shows the size is read whatever the name holds.
    const QByteArray body = OfferBody(77, c.nameBytes);
    const auto offer = FileOfferCommand::Parse(body.constData(), body.size());
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->size, 77u);
    EXPECT_EQ(offer->name, c.name);
  }
}

// Fits takes a signed count, so -1 is refused along with anything above 30000. 0 fits because an
// empty file still sends one empty chunk.
TEST(FileCommands, AChunkHoldsNoneToThirtyThousandBytes) {
  EXPECT_TRUE(FileChunk::Fits(0));
  EXPECT_TRUE(FileChunk::Fits(30000));
  EXPECT_FALSE(FileChunk::Fits(30001));
  EXPECT_FALSE(FileChunk::Fits(-1));
}

}  // namespace filecommands_test
