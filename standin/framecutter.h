#pragma once
// Cuts whole frames out of a TCP byte stream. A frame may arrive split over several reads or
// several frames in one; a declared length that no frame can have is reported at once, since
// waiting for it would only hold the connection open without progress.
#include <QByteArray>
#include <cstdint>

namespace standin {

struct Frame {
  std::uint8_t code = 0;
  QByteArray body;
};

class FrameCutter {
 public:
  enum class Result { Frame, NeedMore, TooLong };

  void append(const QByteArray& bytes) { buf_.append(bytes); }
  // Takes the frame at the front when it is whole.
  Result next(Frame* out);
  qsizetype pending() const { return buf_.size(); }

 private:
  QByteArray buf_;
};

}  // namespace standin
