/*
 * Turns raw system-message payloads into values, each read bounded: text stops at 26 UTF-16 units
 * or the first NUL, a broadcast inflates under a size cap, and style and kind go through range
 * checks with fallbacks.
 */
#include "client/social/systemmessagedata.h"

#include <zlib.h>

#include "client/messages/colourcode.h"
#include "platform/util/bytes.h"
#include "platform/util/zlib.h"

QString SystemMessageText(const QByteArray& data) {
  // Taking at most 52 bytes first bounds the read; a shorter array just gives fewer characters.
  const QString all = util::fromUtf16Le(data.left(kSystemMessageTextUnits * 2));
  const qsizetype nul = all.indexOf(QChar(0));
  return nul < 0 ? all : all.left(nul);
}

std::optional<MessageBody> BroadcastBody(const QByteArray& stream) {
  const util::ZInflateResult r =
      util::zUncompress(stream.left(kBroadcastStreamBytes), MessageBody::kMaxBytes);
  if (r.zlibResult != Z_OK) return std::nullopt;
  return MessageBody::Read(r.data);
}

QColor BroadcastColour(std::uint8_t style) {
  return style >= 1 && style <= 15 ? ColourOfCode(style) : QColor(Qt::black);
}

int SystemMessageKindLine(int kind) {
  static constexpr int kLines[] = {12, 20, 19, 26, 74, 10};
  return kind >= 0 && kind < 6 ? kLines[kind] : -1;
}
