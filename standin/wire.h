#pragma once
// The server's side of the frame format: code byte, little-endian u16 body length, body.
// The codes and the limits are this program's own copy, kept apart from the client's.
#include <QByteArray>
#include <QDateTime>
#include <cstdint>

namespace standin {

namespace code {
inline constexpr std::uint8_t CallState = 1;
inline constexpr std::uint8_t OnlineAlert = 2;
inline constexpr std::uint8_t KeepAlive = 3;
inline constexpr std::uint8_t Ack = 4;
inline constexpr std::uint8_t VideoPort = 5;
inline constexpr std::uint8_t Devices = 6;
inline constexpr std::uint8_t FriendList = 'A';
inline constexpr std::uint8_t BlackList = 'B';
inline constexpr std::uint8_t AuthRequest = 'C';
inline constexpr std::uint8_t AuthRefused = 'D';
inline constexpr std::uint8_t AddFriend = 'F';
inline constexpr std::uint8_t UserInfo = 'I';
inline constexpr std::uint8_t Login = 'L';
inline constexpr std::uint8_t Message = 'M';
inline constexpr std::uint8_t Online = 'N';
inline constexpr std::uint8_t Password = 'P';
inline constexpr std::uint8_t Register = 'R';
inline constexpr std::uint8_t Search = 'S';
inline constexpr std::uint8_t ToStrangers = 'T';
inline constexpr std::uint8_t CallRequest = 'V';
inline constexpr std::uint8_t AuthAccepted = 'Y';
inline constexpr std::uint8_t UserNotice = 'a';
inline constexpr std::uint8_t ToBlackList = 'b';
inline constexpr std::uint8_t AuthAnswer = 'c';
inline constexpr std::uint8_t FriendRemoved = 'f';
inline constexpr std::uint8_t Away = 'l';
inline constexpr std::uint8_t OfflineMessage = 'm';
inline constexpr std::uint8_t Offline = 'o';
inline constexpr std::uint8_t Profile = 'p';
inline constexpr std::uint8_t UpdateInfo = 'r';
inline constexpr std::uint8_t Presence = 's';
inline constexpr std::uint8_t CallSignal = 'v';
}  // namespace code

// The client's receive buffer holds 12,000 bytes, so no frame may be larger in either
// direction.
inline constexpr int kMaxFrame = 12000;
inline constexpr int kMaxBody = kMaxFrame - 3;

// The server's own account: broadcasts and the notice of a second login come from it.
inline constexpr std::int32_t kServerNumber = 10000;

// Header and body in one buffer; empty when the body does not fit a frame.
QByteArray buildFrame(std::uint8_t code, const QByteArray& body);

// Days since 30 December 1899 (the client's date-time) for a moment.
double toDateTime(const QDateTime& t);

// "0a1b..." and back; fromHex rejects text that is not an even run of hex digits.
QByteArray toHexText(const QByteArray& bytes);
bool fromHexText(const QByteArray& text, QByteArray* out);

}  // namespace standin
