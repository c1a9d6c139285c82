// Message bodies to the byte, their colour codes, and the packed form in which they wait.
#include "client/messages/messagebody.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "client/messages/colourcode.h"
#include "client/messages/packedmessage.h"
#include "platform/util/zlib.h"

namespace messagebody_test {

QByteArray Hex(const char* spaced) {
  return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

const QChar kMark(0xFFFC);

// Two paragraphs and three emoticons: "hi", a mark, the paragraph end, a mark, "x", a mark.
MessageBody TwoParagraphs(const QByteArray& face) {
  MessageBody b;
  b.face = face;
  b.size = 12;
  b.style = MessageBody::Style(9, true, true, true);
  b.text = QStringLiteral("hi") + kMark + QChar(0x0D) + kMark + "x" + kMark;
  b.emoticons = QByteArray("\x00\x0d\x31", 3);
  return b;
}

TEST(MessageBodyLayout, TheTextLandsOnOddAndEvenOffsetsByTheFacesLength) {
  const struct {
    QByteArray face;
    const char* bytes;
  } cases[] = {
      // "Tahoma": six bytes, so the text starts at the odd offset 9.
      {"Tahoma",
       "54 61 68 6f 6d 61 00 0c e9 68 00 69 00 fc ff 0d 00 fc ff 78 00 fc ff 00 00 00 0d 31"},
      // "Arial": five bytes, the text at the even offset 8.
      {"Arial", "41 72 69 61 6c 00 0c e9 68 00 69 00 fc ff 0d 00 fc ff 78 00 fc ff 00 00 00 0d 31"},
  };
  for (const auto& c : cases) {
    const MessageBody b = TwoParagraphs(c.face);
    EXPECT_EQ(b.Write().toHex(' '), Hex(c.bytes).toHex(' ')) << c.face.constData();
    EXPECT_EQ(b.Length(), Hex(c.bytes).size());
    EXPECT_EQ(MessageBody::Read(Hex(c.bytes)), b) << c.face.constData();
  }
}

TEST(MessageBodyLayout, EdgeLayoutsOfTheFormat) {
  MessageBody empty;
  empty.text = QStringLiteral("ab\rc");
  const QByteArray e = empty.Write();
  EXPECT_EQ(e.toHex(' '), QByteArray("00 09 00 61 00 62 00 0d 00 63 00 00 00"));
  // Three emoticons and nothing else: T = E = 3, length F + 14.
  MessageBody three;
  three.face = "SimSun";
  three.text = QString(3, kMark);
  three.emoticons = QByteArray("\x01\x02\x03", 3);
  EXPECT_EQ(three.Length(), 6 + 14);
  EXPECT_EQ(three.Write().size(), 6 + 14);
  EXPECT_EQ(three.marks(), 3);
}

TEST(MessageBodyStyle, StyleBitsAndShownSizes) {
  MessageBody b;
  b.style = 0xE9;
  EXPECT_TRUE(b.bold());
  EXPECT_TRUE(b.italic());
  EXPECT_TRUE(b.underline());
  EXPECT_EQ(ColourOfCode(b.colourCode()), QColor(0xFF, 0, 0));
  b.style = 0x1F;
  EXPECT_FALSE(b.bold() || b.italic() || b.underline());
  EXPECT_EQ(ColourOfCode(b.colourCode()), QColor(0, 0, 0));
  EXPECT_EQ(MessageBody::Style(12, false, true, false), 0x4C);

  const struct {
    std::uint8_t stored;
    int shown;
  } sizes[] = {{0, 9}, {8, 9}, {9, 9}, {12, 12}, {72, 72}, {73, 72}, {127, 72}, {128, 9}, {200, 9}};
  for (const auto& s : sizes) {
    b.size = s.stored;
    EXPECT_EQ(b.shownSize(), s.shown) << int(s.stored);
  }
}

TEST(MessageBodyRead, HostileBodiesAreReadWithinTheirLength) {
  const struct {
    const char* name;
    QByteArray body;
    QByteArray face;
    int size;
    QString text;
    QByteArray emoticons;
  } cases[] = {
      {"face without its terminator", "Tahoma", "Tahoma", 9, {}, {}},
      {"cut before size and style", QByteArray("Ta\0", 3), "Ta", 9, {}, {}},
      {"cut before the style", QByteArray("\0\x10", 2), "", 16, {}, {}},
      {"text without its terminator", Hex("00 0c 00 61 00 62 00 63 00"), "", 12, "abc", {}},
      {"odd last byte", Hex("00 0c 00 61 00 62"), "", 12, "a", {}},
      {"too few emoticon bytes", Hex("00 09 00 fc ff fc ff fc ff 00 00 05"), "", 9,
       QString(3, kMark), "\x05"},
      {"more emoticon bytes than marks", Hex("00 09 00 fc ff 00 00 07 08 09"), "", 9,
       QString(1, kMark), "\x07"},
      {"index outside the pictures", Hex("00 09 00 fc ff 00 00 3c"), "", 9, QString(1, kMark),
       "\x3c"},
      {"size 0", Hex("00 00 00 00 00"), "", 0, {}, {}},
      {"size 127", Hex("00 7f 00 00 00"), "", 127, {}, {}},
      {"empty body", QByteArray(), "", 9, {}, {}},
  };
  for (const auto& c : cases) {
    // Each body in a buffer of exactly its length, so that a read past it is caught.
    const QByteArray body(c.body.constData(), c.body.size());
    const MessageBody b = MessageBody::Read(body);
    EXPECT_EQ(b.face, c.face) << c.name;
    EXPECT_EQ(b.size, c.size) << c.name;
    EXPECT_EQ(b.text, c.text) << c.name;
    EXPECT_EQ(b.emoticons, c.emoticons) << c.name;
  }
}

TEST(MessageBodyRead, OnlyTheFirst1200BytesAreABody) {
  MessageBody b;
  b.text = QString(700, QChar('a'));  // 1405 bytes written
  const MessageBody read = MessageBody::Read(b.Write());
  EXPECT_EQ(read.text, QString((1200 - 3) / 2, QChar('a')));
}

TEST(ColourCodes, TheSixteenColoursBothWaysAndEverythingElseBlack) {
  const QRgb rgb[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                      0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (int code = 0; code < 16; ++code) {
    EXPECT_EQ(ColourOfCode(code).rgb() & 0xFFFFFF, rgb[code]) << code;
    EXPECT_EQ(ColourCode(QColor(QRgb(rgb[code]))), code) << code;
  }
  for (int code = 16; code < 32; ++code) EXPECT_EQ(ColourOfCode(code), QColor(Qt::black));
  EXPECT_EQ(ColourCode(QColor(0x12, 0x34, 0x56)), 0);  // a custom colour goes as black
}

TEST(PackedMessageForm, ABodyGoesThroughCompressionAndTheBlockUnchanged) {
  const QByteArray body = TwoParagraphs("Tahoma").Write();
  const auto packed = PackedMessage::Deflate(body);
  ASSERT_TRUE(packed);
  const QByteArray block = packed->Block();
  ASSERT_EQ(block.size(), packed->Count() - 3);
  EXPECT_EQ(packed->Count(), packed->Stream().size() + 5);
  const auto back = PackedMessage::OfBlock(block);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Inflate(), body);
  EXPECT_EQ(MessageBody::Read(*back->Inflate()), TwoParagraphs("Tahoma"));
}

TEST(PackedMessageForm, CountsAreTheStreamPlusFiveWhereverTheMessageCameFrom) {
  // A received message with 120 body bytes has a stream of 115; so has an offline one with
  // 128 body bytes. A sent frame body of 4 + 300 counts 305.
  EXPECT_EQ(PackedMessage::OfStream(QByteArray(115, 'z'))->Count(), 120);
  EXPECT_EQ(PackedMessage::OfStream(QByteArray(128 - 13, 'z'))->Count(), 120);
  EXPECT_EQ(PackedMessage::OfStream(QByteArray(300, 'z'))->Count(), 305);
  EXPECT_FALSE(PackedMessage::OfStream(QByteArray()));
  EXPECT_FALSE(PackedMessage::OfStream(QByteArray(PackedMessage::kMaxStream + 1, 'z')));
  // A block whose count names more stream than it holds, or none.
  EXPECT_FALSE(PackedMessage::OfBlock(QByteArray("\x10\x00zz", 4)));
  EXPECT_FALSE(PackedMessage::OfBlock(QByteArray("\x05\x00zz", 4)));
  EXPECT_FALSE(PackedMessage::OfBlock(QByteArray("\x06", 1)));
}

TEST(PackedMessageForm, OnlyAStreamThatEndsCleanlyWithinOneBodyGivesABody) {
  EXPECT_FALSE(PackedMessage::OfStream("not a zlib stream")->Inflate());
  QByteArray stream = util::zCompress(QByteArray(100, 'a'));
  stream[stream.size() - 1] = static_cast<char>(stream[stream.size() - 1] ^ 1);  // bad checksum
  EXPECT_FALSE(PackedMessage::OfStream(stream)->Inflate());
  // A valid start that never ends, and a body longer than any sender writes: no message.
  const QByteArray start = util::zCompress(QByteArray(3000, 'c')).left(40);
  EXPECT_FALSE(PackedMessage::OfStream(start + QByteArray(400, '\x55'))->Inflate());
  const auto big = PackedMessage::Deflate(QByteArray(5000, 'b'));
  ASSERT_TRUE(big);
  EXPECT_FALSE(big->Inflate());
  const auto full = PackedMessage::Deflate(QByteArray(1200, 'b'));
  EXPECT_EQ(full->Inflate(), QByteArray(1200, 'b'));
}

}  // namespace messagebody_test
