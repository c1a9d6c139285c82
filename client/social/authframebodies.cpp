/*
 * Packs the two authorisation frame bodies with ByteWriter: the target's number and NUL-ended
 * UTF-16 text, or one answer byte and the requester's number.
 */
#include "client/social/authframebodies.h"

#include "platform/util/bytes.h"

QByteArray AuthRequestBody(std::int32_t target, const QString& text) {
  const QString sent =
      text.isEmpty() ? QStringLiteral(" ") : util::cutUtf16(text, kAuthRequestUnits);
  util::ByteWriter w;
  w.i32(target).utf16z(sent);
  return w.take();
}

QByteArray AuthAnswerBody(bool accept, std::int32_t requester) {
  util::ByteWriter w(5);
  w.u8(accept ? 0 : 1).i32(requester);
  return w.take();
}
