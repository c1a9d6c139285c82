/*
 * Parses strict dotted quads, checks host-name syntax and resolves names to one IPv4 address.
 * resolveIPv4 tries the dotted form first and passes only other text to the system resolver.
 */
#include "platform/net/ipv4.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QStringList>

namespace net {

bool isDottedIPv4(const QString& text) {
  return parseDottedIPv4(text).has_value();
}

std::optional<Ipv4Address> parseDottedIPv4(const QString& text) {
  // inet_pton(AF_INET) accepts exactly the dotted-decimal form with four parts.
  const QByteArray latin = text.toLatin1();
  // Fifteen characters is the longest dotted quad. The round trip rejects characters that Latin-1
  // cannot hold.
  if (latin.isEmpty() || latin.size() > 15 || latin.contains('\0') ||
      QString::fromLatin1(latin) != text) {
    return std::nullopt;
  }
  in_addr a{};
  if (inet_pton(AF_INET, latin.constData(), &a) != 1) return std::nullopt;
  return Ipv4Address(ntohl(a.s_addr));
}

bool isHostName(const QString& text) {
  if (text.isEmpty() || text.size() > 253) return false;
  const QStringList labels = text.split('.');
  // An all-numeric last label is an address in a shorthand form ("127.1"), not a name.
  bool numeric = true;
  // An empty last label counts as numeric too, so a name ending in a dot, such as "host.", is
  // rejected.
  for (const QChar c : labels.last()) numeric = numeric && c.isDigit();
  if (numeric) return false;
  for (const QString& label : labels) {
    if (label.isEmpty() || label.size() > 63) return false;
    if (label.startsWith('-') || label.endsWith('-')) return false;
    for (const QChar c : label) {
      const char16_t u = c.unicode();
      const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                      u == '-' || u == '_';
      if (!ok) return false;
    }
  }
  return true;
}

std::optional<Ipv4Address> resolveIPv4(const QString& host) {
  if (auto dotted = parseDottedIPv4(host)) return dotted;
  const QByteArray name = host.toUtf8();
  // An embedded zero byte would cut the name short for the C resolver.
  if (name.isEmpty() || name.contains('\0')) return std::nullopt;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Asking for one socket type keeps each address from appearing once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(name.constData(), nullptr, &hints, &list) != 0 || !list) return std::nullopt;
  std::optional<Ipv4Address> found;
  for (addrinfo* it = list; it; it = it->ai_next) {
    if (it->ai_family == AF_INET && it->ai_addr) {
      const auto* sin = reinterpret_cast<const sockaddr_in*>(it->ai_addr);
      found = Ipv4Address(ntohl(sin->sin_addr.s_addr));
      break;
    }
  }
  // The list is freed on both outcomes; the result was copied out first.
  freeaddrinfo(list);
  return found;
}

}  // namespace net
