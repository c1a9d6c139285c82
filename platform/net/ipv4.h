#pragma once
// IPv4 address helpers shared by the sockets, the pinger and the name lookup.
//
// The server connection and the UDP side only ever speak IPv4; a host given as text is either
// a strict dotted quad ("192.168.0.1", nothing before or after) or a name to be resolved.
#include <QString>
#include <concepts>
#include <optional>

namespace net {

// One IPv4 address, or none (null). A plain value: the interfaces of the sockets carry it, so
// that a program using them needs nothing of Qt's network module.
class Ipv4Address {
 public:
  constexpr Ipv4Address() = default;
  // From the 32-bit address in host byte order (127.0.0.1 is 0x7F000001).
  constexpr explicit Ipv4Address(quint32 hostOrder) : value_(hostOrder), valid_(true) {}

  // Code that holds Qt's own address type (the tests, the stand-in server: they link Qt's
  // network module themselves) passes it and takes this in its place; an address that is not
  // IPv4 becomes null. This header names no type of that module.
  template <typename Address>
    requires requires(const Address& a, bool* ok) {
      { a.toIPv4Address(ok) } -> std::convertible_to<quint32>;
      Address(quint32{});
    }
  Ipv4Address(const Address& address) {  // NOLINT(google-explicit-constructor)
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    if (ok) *this = Ipv4Address(v4);
  }
  template <typename Address>
    requires requires(const Address& a, bool* ok) {
      { a.toIPv4Address(ok) } -> std::convertible_to<quint32>;
      Address(quint32{});
    }
  operator Address() const {  // NOLINT(google-explicit-constructor)
    return valid_ ? Address(value_) : Address();
  }
  template <typename Address>
    requires(!std::same_as<Address, Ipv4Address> && std::constructible_from<Ipv4Address, Address>)
  friend bool operator==(const Ipv4Address& a, const Address& b) {
    return a == Ipv4Address(b);
  }

  bool isNull() const { return !valid_; }
  // The address in host byte order; 0 for null.
  constexpr quint32 toIPv4Address() const { return valid_ ? value_ : 0; }
  bool isLoopback() const { return valid_ && (value_ >> 24) == 127; }
  // Dotted-quad text; empty for null.
  QString toString() const {
    if (!valid_) return QString();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(value_ >> 24)
        .arg((value_ >> 16) & 0xFF)
        .arg((value_ >> 8) & 0xFF)
        .arg(value_ & 0xFF);
  }
  friend bool operator==(const Ipv4Address&, const Ipv4Address&) = default;

 private:
  quint32 value_ = 0;
  bool valid_ = false;
};

// True for a strict dotted-quad IPv4 address: four decimal parts 0-255, no spaces, no
// shorthand forms such as "127.1" or "0x7f.0.0.1" that inet_aton would also accept.
bool isDottedIPv4(const QString& text);

// The address of a strict dotted quad; nothing for anything else.
std::optional<Ipv4Address> parseDottedIPv4(const QString& text);

// True for a syntactically valid host name: labels of letters, digits, '-' and '_', separated by
// dots, 1-63 characters each, at most 253 in all, the last one not all digits. Nothing else
// (spaces, line ends, ':', '@') can reach a resolver or a request line through it.
bool isHostName(const QString& text);

// Resolves a host name (or a dotted quad) to its first IPv4 address with the system's
// resolver. Blocks; call it only from a worker thread. Nothing when no IPv4 address is found.
std::optional<Ipv4Address> resolveIPv4(const QString& host);

}  // namespace net
