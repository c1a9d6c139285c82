#pragma once
// The bodies of the two frames of the authorisation handshake the user sends.
#include <QByteArray>
#include <QString>
#include <cstdint>

// The most UTF-16 units of a request text; the server keeps no more.
inline constexpr int kAuthRequestUnits = 24;

// FrameAuthRequest: the target's number, the text (one space when empty, else cut to 24
// units without splitting a pair) in UTF-16LE, a 16-bit NUL; 2 x length + 6 bytes.
QByteArray AuthRequestBody(std::int32_t target, const QString& text);
// FrameAuthAnswer: 0 accept or 1 refuse, then the requester's number; 5 bytes.
QByteArray AuthAnswerBody(bool accept, std::int32_t requester);
