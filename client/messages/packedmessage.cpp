#include "client/messages/packedmessage.h"

#include <zlib.h>

#include "client/messages/messagebody.h"
#include "platform/util/bytes.h"
#include "platform/util/zlib.h"

std::optional<PackedMessage> PackedMessage::OfStream(const QByteArray& stream) {
  if (stream.isEmpty() || stream.size() > kMaxStream) return std::nullopt;
  return PackedMessage(stream);
}

std::optional<PackedMessage> PackedMessage::OfBlock(const QByteArray& block) {
  if (block.size() < 2) return std::nullopt;
  const int n = util::peek<std::int16_t>(block, 0);
  const int stream = n - kCountExtra;
  if (stream <= 0 || stream > block.size() - 2) return std::nullopt;
  return OfStream(block.mid(2, stream));
}

QByteArray PackedMessage::Block() const {
  util::ByteWriter w(stream_.size() + 2);
  w.i16(static_cast<std::int16_t>(Count())).bytes(stream_);
  return w.take();
}

std::optional<QByteArray> PackedMessage::Inflate() const {
  // A stream must end within one body: junk after a valid start, or a body longer than any
  // sender writes, is no message.
  return util::zUncompressAny(stream_, MessageBody::kMaxBytes);
}

std::optional<PackedMessage> PackedMessage::Deflate(const QByteArray& body) {
  return OfStream(util::zCompress(body, 9));
}
