#pragma once
// The frames of the server protocol: a code byte, a little-endian 16-bit body length, the body.
// The same layout serves both directions.
#include <QByteArray>

#include <cstdint>

enum FrameCode : std::uint8_t {
  FrameCallState = 1,
  FrameOnlineAlert = 2,
  FrameKeepAlive = 3,
  FrameAck = 4,
  FrameVideoPort = 5,
  FrameDevices = 6,
  FrameFriendList = 'A',
  FrameBlackList = 'B',
  FrameAuthRequest = 'C',
  FrameAuthRefused = 'D',
  FrameAddFriend = 'F',
  FrameUserInfo = 'I',
  FrameLogin = 'L',
  FrameMessage = 'M',
  FrameOnline = 'N',
  FramePassword = 'P',
  FrameRegister = 'R',
  FrameSearch = 'S',
  FrameToStrangers = 'T',
  FrameCallRequest = 'V',
  FrameAuthAccepted = 'Y',
  FrameUserNotice = 'a',
  FrameToBlackList = 'b',
  FrameAuthAnswer = 'c',
  FrameFriendRemoved = 'f',
  FrameAway = 'l',
  FrameOfflineMessage = 'm',
  FrameOffline = 'o',
  FrameProfile = 'p',
  FrameUpdateInfo = 'r',
  FramePresence = 's',
  FrameCallSignal = 'v',
};

// Codes above this one are ignored when received.
inline constexpr std::uint8_t kHighestFrameCode = 118;
inline constexpr int kFrameHeaderSize = 3;
inline constexpr int kMaxFrameBody = 0xFFFF;

// The whole frame in one buffer, ready for one send; empty when the body is too long.
QByteArray BuildServerFrame(std::uint8_t code, const QByteArray& body);

// One frame read in place from a receive buffer; valid until the buffer changes.
struct FrameView {
  std::uint8_t code = 0;
  const char* body = nullptr;
  int length = 0;  // body bytes
  QByteArray bodyCopy() const { return QByteArray(body, length); }
};

// The receive buffer of the server connection: 12,000 bytes, frames always start at byte 0.
// A frame of up to 12,000 bytes with its header is accepted.
class ReceiveBuffer {
 public:
  static constexpr int kCapacity = 12000;

  enum class Front {
    Incomplete,  // fewer bytes than the frame at the front needs; wait for more
    Whole,       // a whole frame is at the front
    TooLong,     // the frame at the front declares more than the buffer can ever hold
  };

  void Clear() { fill_ = 0; }
  int Fill() const { return fill_; }
  int FreeSpace() const { return kCapacity - fill_; }
  // Where the next received bytes go (FreeSpace() bytes), and how many arrived there.
  char* WritePosition() { return buf_ + fill_; }
  void Commit(int received);
  // Copies what fits of `data`; returns the number of bytes taken.
  int Append(const char* data, int size);
  int Append(const QByteArray& data) { return Append(data.constData(), static_cast<int>(data.size())); }

  Front FrontState() const;
  FrameView FrontFrame() const;  // only when FrontState() is Whole
  void RemoveFront();
  // The first bytes of the buffer (the proxy's answer is read from there).
  QByteArray Peek(int count) const { return QByteArray(buf_, count < fill_ ? count : fill_); }
  // Removes `count` bytes from the front.
  void Consume(int count);

 private:
  char buf_[kCapacity];
  int fill_ = 0;
};
