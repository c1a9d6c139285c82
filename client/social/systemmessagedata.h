#pragma once
// What the system-message windows read out of a message's data: the request or address
// text, the broadcast's body and colour, and the kind's text in the history. Data comes from
// the server or from table `sysMsg` (which another program may have damaged), so every read
// stays within the bytes there are.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>

#include "client/messages/messagebody.h"

// The most UTF-16 units a request or address text is read to.
inline constexpr int kSystemMessageTextUnits = 26;
// The most stream bytes a broadcast is read to; its body inflates into as many.
inline constexpr int kBroadcastStreamBytes = 1200;

// UTF-16LE up to the first NUL, at most 26 units, within the data's length (an odd last
// byte belongs to no character).
QString SystemMessageText(const QByteArray& data);

// The broadcast's body: the first 1200 bytes of the stream inflated (at most 1200 bytes) and
// read; nothing when they do not inflate to a whole body.
std::optional<MessageBody> BroadcastBody(const QByteArray& stream);

// A broadcast's text colour from its whole style byte: codes 1 to 15 their colour, every other
// value (0, or any with bold, italic or underline set) black.
QColor BroadcastColour(std::uint8_t style);

// The message line naming a kind in the history (0: 12, 1: 20, 2: 19, 3: 26, 4: 74, 5: 10);
// -1 for a kind there is no text for.
int SystemMessageKindLine(int kind);
