#pragma once
// A message on its way out: the compressed body as the send window stores it, and the body
// of the frame that carries it to the server (the contact's number, then the stream).
#include <QByteArray>
#include <cstdint>
#include <optional>

#include "client/messages/packedmessage.h"

struct MessageBody;

struct OutgoingMessage {
  // The longest stream a message frame carries.
  static constexpr int kMaxStream = 1180;

  PackedMessage packed;
  QByteArray frameBody;  // uint32 target (little-endian), then the zlib stream

  // Nothing when the body does not compress or compresses past kMaxStream.
  static std::optional<OutgoingMessage> Of(std::int32_t target, const MessageBody& body);
};
