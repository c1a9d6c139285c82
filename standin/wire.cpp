/*
 * Builds frames and converts dates and hex text for the server's side of the protocol.
 */
#include "standin/wire.h"

#include <cctype>

#include "platform/util/bytes.h"

namespace standin {

QByteArray buildFrame(std::uint8_t code, const QByteArray& body) {
  // A body over kMaxBody (11,997 bytes) yields an empty array instead of a frame, so callers must
  // check for it.
  if (body.size() > kMaxBody) return {};
  util::ByteWriter w(body.size() + 3);
  w.u8(code).u16(static_cast<std::uint16_t>(body.size())).bytes(body);
  return w.take();
}

namespace {
const QDateTime& epoch() {
  static const QDateTime e(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
  return e;
}
}  // namespace

double toDateTime(const QDateTime& t) {
  // Counted on the wall clock of the moment's own time zone, as the client's TDateTime is.
  const QDateTime wall(t.date(), t.time(), Qt::UTC);
  // Example: noon on 31 December 1899 on the wall clock is 1.5 days after the epoch, giving 1.5.
  return static_cast<double>(epoch().msecsTo(wall)) / 86400000.0;
}

QByteArray toHexText(const QByteArray& bytes) {
  return bytes.toHex();
}

bool fromHexText(const QByteArray& text, QByteArray* out) {
  const QByteArray t = text.trimmed();
  // Odd lengths and non-hex characters are refused here, because fromHex would skip invalid
  // characters silently.
  if (t.size() % 2 != 0) return false;
  for (char c : t)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  *out = QByteArray::fromHex(t);
  return true;
}

}  // namespace standin
