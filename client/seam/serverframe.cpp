/*
 * Builds outbound frames and reads inbound ones in place. The ReceiveBuffer moves the remaining
 * bytes down after each use, so that every frame starts at byte 0.
 */
#include "client/seam/serverframe.h"

#include <cstring>

QByteArray BuildServerFrame(std::uint8_t code, const QByteArray& body) {
  // A longer body cannot be told in the 16-bit length, so an empty array is returned.
  if (body.size() > kMaxFrameBody) return {};
  QByteArray frame;
  frame.reserve(kFrameHeaderSize + body.size());
  const auto len = static_cast<std::uint16_t>(body.size());
  frame.append(static_cast<char>(code));
  // The low byte goes first: a 300-byte body gives 0x2C, then 0x01.
  frame.append(static_cast<char>(len & 0xFF));
  frame.append(static_cast<char>(len >> 8));
  frame.append(body);
  return frame;
}

void ReceiveBuffer::Commit(int received) {
  // Clamped to the free space; zero or negative counts add nothing.
  if (received > 0) fill_ += received > FreeSpace() ? FreeSpace() : received;
}

int ReceiveBuffer::Append(const char* data, int size) {
  const int take = size < FreeSpace() ? size : FreeSpace();
  if (take > 0) {
    std::memcpy(buf_ + fill_, data, static_cast<size_t>(take));
    fill_ += take;
  }
  return take;
}

ReceiveBuffer::Front ReceiveBuffer::FrontState() const {
  if (fill_ < kFrameHeaderSize) return Front::Incomplete;
  const int len = static_cast<unsigned char>(buf_[1]) | (static_cast<unsigned char>(buf_[2]) << 8);
  const int total = len + kFrameHeaderSize;
  // A declared length of 0xFFFF gives 65,538 bytes, which no fill can reach, so waiting for more
  // would never end.
  if (total > kCapacity) return Front::TooLong;
  return total <= fill_ ? Front::Whole : Front::Incomplete;
}

FrameView ReceiveBuffer::FrontFrame() const {
  FrameView v;
  v.code = static_cast<std::uint8_t>(buf_[0]);
  v.length = static_cast<unsigned char>(buf_[1]) | (static_cast<unsigned char>(buf_[2]) << 8);
  v.body = buf_ + kFrameHeaderSize;
  return v;
}

void ReceiveBuffer::RemoveFront() {
  if (FrontState() != Front::Whole) return;
  Consume(FrontFrame().length + kFrameHeaderSize);
}

void ReceiveBuffer::Consume(int count) {
  if (count <= 0) return;
  if (count >= fill_) {
    fill_ = 0;
    return;
  }
  // The rest moves down so that the next frame starts at byte 0, where FrontState reads its
  // header.
  std::memmove(buf_, buf_ + count, static_cast<size_t>(fill_ - count));
  fill_ -= count;
}
