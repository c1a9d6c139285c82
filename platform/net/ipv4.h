#pragma once
// IPv4 address helpers shared by the sockets, the pinger and the name lookup.
//
// The server connection and the UDP side only ever speak IPv4; a host given as text is either
// a strict dotted quad ("192.168.0.1", nothing before or after) or a name to be resolved.
#include <QHostAddress>
#include <QString>
#include <optional>

namespace net {

// True for a strict dotted-quad IPv4 address: four decimal parts 0-255, no spaces, no
// shorthand forms such as "127.1" or "0x7f.0.0.1" that inet_aton would also accept.
bool isDottedIPv4(const QString& text);

// The address of a strict dotted quad; nothing for anything else.
std::optional<QHostAddress> parseDottedIPv4(const QString& text);

// True for a syntactically valid host name: labels of letters, digits, '-' and '_', separated by
// dots, 1-63 characters each, at most 253 in all, the last one not all digits. Nothing else
// (spaces, line ends, ':', '@') can reach a resolver or a request line through it.
bool isHostName(const QString& text);

// Resolves a host name (or a dotted quad) to its first IPv4 address with the system's
// resolver. Blocks; call it only from a worker thread. Nothing when no IPv4 address is found.
std::optional<QHostAddress> resolveIPv4(const QString& host);

}  // namespace net
