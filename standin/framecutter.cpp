/*
 * Each frame is a 3-byte header, code then a 16-bit body length, followed by the body; next
 * rejects an oversized length before waiting for the body and removes bytes only once a whole
 * frame is there.
 */
#include "standin/framecutter.h"

#include "platform/util/bytes.h"
#include "standin/wire.h"

namespace standin {

FrameCutter::Result FrameCutter::next(Frame* out) {
  if (buf_.size() < 3) return Result::NeedMore;
  const auto length = util::peek<std::uint16_t>(buf_, 1);
  if (length > kMaxBody) return Result::TooLong;
  if (buf_.size() < length + 3) return Result::NeedMore;
  out->code = static_cast<std::uint8_t>(buf_[0]);
  out->body = buf_.mid(3, length);
  buf_.remove(0, length + 3);
  return Result::Frame;
}

}  // namespace standin
