// What the system-message windows read from a stored or pending message (client/social): a
// request or address text stays within its bytes and 26 units and holds no NUL; a broadcast's
// stream, read to 1200 bytes, gives a body within what a body may hold, or nothing.
//
// Input: [kind][bytes]. Kind even: the bytes are a text's data. Kind odd: the bytes are a
// broadcast's stream.
#include "client/social/systemmessagedata.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The bytes in a buffer of their own size, so that any read past them is caught.
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  if (data[0] % 2 == 0) {
    const QString text = SystemMessageText(bytes);
    FUZZ_CHECK(text.size() <= kSystemMessageTextUnits);
    FUZZ_CHECK(text.size() * 2 <= bytes.size());
    FUZZ_CHECK(!text.contains(QChar(0)));
    return 0;
  }
  if (const auto body = BroadcastBody(bytes)) {
    FUZZ_CHECK(body->Length() <= MessageBody::kMaxBytes + 4);
    FUZZ_CHECK(!body->text.contains(QChar(0)));
    FUZZ_CHECK(body->emoticons.size() <= body->marks());
    FUZZ_CHECK(body->shownSize() >= MessageBody::kMinShownSize);
    FUZZ_CHECK(body->shownSize() <= MessageBody::kMaxShownSize);
  }
  return 0;
}
