#pragma once
// A compressed message body as it waits in the queue of unread messages: a 16-bit count n
// (the stream's length plus 5, as if the sender's number and portrait still stood before
// it), then the zlib stream. Received and offline messages with the same stream carry the
// same count.
#include <QByteArray>
#include <cstdint>
#include <optional>

class PackedMessage {
 public:
  static constexpr int kCountExtra = 5;
  // The longest stream whose count fits the 16-bit field.
  static constexpr int kMaxStream = 0x7FFF - kCountExtra;

  // A message of a stream; nothing for an empty stream or one too long for the count.
  static std::optional<PackedMessage> OfStream(const QByteArray& stream);
  // A block as it stands (count and stream); nothing when its count cannot be right.
  static std::optional<PackedMessage> OfBlock(const QByteArray& block);

  int Count() const { return static_cast<int>(stream_.size()) + kCountExtra; }
  const QByteArray& Stream() const { return stream_; }
  // The block: the count, then the stream (n - 3 bytes).
  QByteArray Block() const;
  // The body the stream inflates to; nothing for a stream that does not inflate whole and end
  // cleanly within MessageBody::kMaxBytes bytes.
  std::optional<QByteArray> Inflate() const;
  // Compresses a body (at level 9) into a message; nothing when compression fails.
  static std::optional<PackedMessage> Deflate(const QByteArray& body);

 private:
  explicit PackedMessage(QByteArray stream) : stream_(std::move(stream)) {}
  QByteArray stream_;
};
