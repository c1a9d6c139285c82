#include "platform/net/ipv4.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace net {

bool isDottedIPv4(const QString& text) {
  return parseDottedIPv4(text).has_value();
}

std::optional<QHostAddress> parseDottedIPv4(const QString& text) {
  // inet_pton(AF_INET) accepts exactly the dotted-decimal form with four parts.
  const QByteArray latin = text.toLatin1();
  if (latin.isEmpty() || latin.size() > 15 || latin.contains('\0') ||
      QString::fromLatin1(latin) != text) {
    return std::nullopt;
  }
  in_addr a{};
  if (inet_pton(AF_INET, latin.constData(), &a) != 1) return std::nullopt;
  return QHostAddress(ntohl(a.s_addr));
}

std::optional<QHostAddress> resolveIPv4(const QString& host) {
  if (auto dotted = parseDottedIPv4(host)) return dotted;
  const QByteArray name = host.toUtf8();
  if (name.isEmpty() || name.contains('\0')) return std::nullopt;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(name.constData(), nullptr, &hints, &list) != 0 || !list) return std::nullopt;
  std::optional<QHostAddress> found;
  for (addrinfo* it = list; it; it = it->ai_next) {
    if (it->ai_family == AF_INET && it->ai_addr) {
      const auto* sin = reinterpret_cast<const sockaddr_in*>(it->ai_addr);
      found = QHostAddress(ntohl(sin->sin_addr.s_addr));
      break;
    }
  }
  freeaddrinfo(list);
  return found;
}

}  // namespace net
