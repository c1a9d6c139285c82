#pragma once
// A chat message as it travels (compressed) and is stored: the writer's font face (8-bit, in
// the writer's code page), size and style, the text in UTF-16LE, and one byte per emoticon.
//
//   font face, 0 | size | style | text units, U+0000 | emoticon indexes
//
// The style byte: bits 0-4 the colour code, 0x20 underline, 0x40 italic, 0x80 bold. Paragraphs
// of the text end in U+000D alone, and each emoticon stands in it as U+FFFC; the emoticon
// bytes follow in the order of the marks.
//
// Reading stays inside the body: a face or a text without its terminator ends at the body's
// end, and a body may carry fewer emoticon bytes than marks (those marks show nothing).
#include <QByteArray>
#include <QString>
#include <cstdint>

struct MessageBody {
  static constexpr int kMaxBytes = 1200;     // what every reader inflates into
  static constexpr int kMaxSentBytes = 996;  // the most a send window writes
  static constexpr int kMaxFaceBytes = 31;
  static constexpr int kMaxSentChars = 320;  // the send editor's limit, emoticons included
  static constexpr int kMinShownSize = 9;
  static constexpr int kMaxShownSize = 72;
  static constexpr int kEmoticons = 50;  // indexes 0-49 have a picture

  static constexpr std::uint8_t kUnderline = 0x20;
  static constexpr std::uint8_t kItalic = 0x40;
  static constexpr std::uint8_t kBold = 0x80;
  static constexpr std::uint8_t kColourMask = 0x1F;

  QByteArray face;        // without its terminator; no 0 byte inside
  std::uint8_t size = 9;  // points, as written
  std::uint8_t style = 0;
  QString text;          // U+000D between paragraphs, U+FFFC per emoticon; no U+0000
  QByteArray emoticons;  // the index of each mark, in order

  static std::uint8_t Style(int colourCode, bool bold, bool italic, bool underline);
  int colourCode() const { return style & kColourMask; }
  bool bold() const { return (style & kBold) != 0; }
  bool italic() const { return (style & kItalic) != 0; }
  bool underline() const { return (style & kUnderline) != 0; }
  // The size a reader shows: the byte read as signed, held in 9..72 (bytes 128-255 give 9).
  int shownSize() const;
  // The U+FFFC marks of the text.
  int marks() const { return static_cast<int>(text.count(QChar(0xFFFC))); }

  // The body to the byte.
  QByteArray Write() const;
  // The length Write() gives.
  int Length() const;
  // A body of at most kMaxBytes bytes read within its length (see above); bytes past the
  // last emoticon byte that a mark can use are ignored.
  static MessageBody Read(const QByteArray& body);

  bool operator==(const MessageBody&) const = default;
};
