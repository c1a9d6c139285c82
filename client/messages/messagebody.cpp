#include "client/messages/messagebody.h"

#include <algorithm>

#include "platform/util/bytes.h"

std::uint8_t MessageBody::Style(int colourCode, bool bold, bool italic, bool underline) {
  std::uint8_t s = static_cast<std::uint8_t>(colourCode) & kColourMask;
  if (bold) s |= kBold;
  if (italic) s |= kItalic;
  if (underline) s |= kUnderline;
  return s;
}

int MessageBody::shownSize() const {
  const int signedSize = static_cast<std::int8_t>(size);
  return std::clamp(signedSize, kMinShownSize, kMaxShownSize);
}

int MessageBody::Length() const {
  return static_cast<int>(face.size() + 5 + 2 * text.size() + emoticons.size());
}

QByteArray MessageBody::Write() const {
  util::ByteWriter w(Length());
  w.bytes(face).u8(0).u8(size).u8(style).utf16z(text).bytes(emoticons);
  return w.take();
}

MessageBody MessageBody::Read(const QByteArray& body) {
  MessageBody m;
  m.face.clear();
  const QByteArray b = body.left(kMaxBytes);
  const qsizetype faceEnd = b.indexOf('\0');
  if (faceEnd < 0) {
    m.face = b;  // no terminator: the face fills the body, nothing follows
    return m;
  }
  m.face = b.left(faceEnd);
  util::ByteReader r(b.constData(), b.size());
  r.skip(faceEnd + 1);
  // A body cut before its size or style byte keeps their defaults.
  if (r.has(1)) m.size = r.u8();
  if (r.has(1)) m.style = r.u8();
  // The text's units are taken byte by byte: it starts at an odd offset for an even face.
  while (r.has(2)) {
    const std::uint16_t unit = r.u16();
    if (unit == 0) {
      // The emoticon bytes that the marks can use; a body may hold fewer.
      m.emoticons = r.bytes(std::min<qsizetype>(m.marks(), r.remaining()));
      return m;
    }
    m.text += QChar(unit);
  }
  return m;  // no terminator within the body: the text ends here, without emoticon bytes
}
