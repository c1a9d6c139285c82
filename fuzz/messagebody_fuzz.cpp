// Message bodies as other users send them (client/messages): a body read within its length
// reads back the same after it is written again, and a packed message inflates within the
// size every reader has.
//
// Input: [kind][bytes]. Kind even: the bytes are a body. Kind odd: the bytes are the zlib
// stream of a packed message, whose body (when it inflates) is read as above.
#include "client/messages/messagebody.h"
#include "client/messages/packedmessage.h"
#include "fuzz/fuzzsupport.h"

namespace {

void CheckBody(const QByteArray& bytes) {
  const MessageBody b = MessageBody::Read(bytes);
  FUZZ_CHECK(b.face.size() <= bytes.size());
  FUZZ_CHECK(!b.face.contains('\0'));
  FUZZ_CHECK(!b.text.contains(QChar(0)));
  FUZZ_CHECK(b.emoticons.size() <= b.marks());
  FUZZ_CHECK(b.shownSize() >= MessageBody::kMinShownSize);
  FUZZ_CHECK(b.shownSize() <= MessageBody::kMaxShownSize);
  // What a reader took from a body is a body of its own.
  const QByteArray written = b.Write();
  FUZZ_CHECK(written.size() == b.Length());
  if (written.size() <= MessageBody::kMaxBytes) FUZZ_CHECK(MessageBody::Read(written) == b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The bytes in a buffer of their own size, so that any read past them is caught.
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  if (data[0] % 2 == 0) {
    CheckBody(bytes);
    return 0;
  }
  const auto packed = PackedMessage::OfStream(bytes);
  if (!packed) return 0;
  FUZZ_CHECK(packed->Count() == bytes.size() + PackedMessage::kCountExtra);
  FUZZ_CHECK(PackedMessage::OfBlock(packed->Block())->Stream() == bytes);
  if (const auto body = packed->Inflate()) {
    FUZZ_CHECK(body->size() <= MessageBody::kMaxBytes);
    CheckBody(*body);
  }
  return 0;
}
