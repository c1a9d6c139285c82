/*
 * Compresses the body, refuses a stream over the frame's 1180 bytes, and puts the target number
 * before the stream as four bytes.
 */
#include "client/messages/outgoingmessage.h"

#include "client/messages/messagebody.h"
#include "platform/util/bytes.h"

std::optional<OutgoingMessage> OutgoingMessage::Of(std::int32_t target, const MessageBody& body) {
  std::optional<PackedMessage> packed = PackedMessage::Deflate(body.Write());
  if (!packed || packed->Stream().size() > kMaxStream) return std::nullopt;
  util::ByteWriter w(4 + packed->Stream().size());
  w.u32(static_cast<std::uint32_t>(target)).bytes(packed->Stream());
  return OutgoingMessage{*packed, w.take()};
}
