/*
 * Binds one UDP socket and gives each logged-in number a random 4-byte token. Each datagram whose
 * first four bytes match a token becomes that number's public IPv4 address and port. issueToken
 * and forget keep byToken_ and tokenOf_ as mirror maps. forget also drops the learned mapping, so
 * a fresh login starts with zero counts. Datagrams arrive through the readyRead connection made in
 * the constructor, and each accepted one emits registered.
 */
#include "standin/udpregistry.h"

#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <cstring>

#include "platform/util/bytes.h"
#include "standin/trace.h"

namespace standin {

UdpRegistry::UdpRegistry(QObject* parent) : QObject(parent) {
  connect(&socket_, &QUdpSocket::readyRead, this, &UdpRegistry::onReadyRead);
}

bool UdpRegistry::start(const QHostAddress& address, quint16 port, QString* error) {
  if (!socket_.bind(address, port)) {
    *error = QString("UDP port %1: %2").arg(port).arg(socket_.errorString());
    return false;
  }
  return true;
}

QByteArray UdpRegistry::issueToken(std::int32_t number) {
  forget(number);
  QByteArray token(4, '\0');
  do {
    const quint32 v = QRandomGenerator::system()->generate();
    std::memcpy(token.data(), &v, 4);
  } while (token == QByteArray(4, '\0') || byToken_.count(token));
  byToken_[token] = number;
  tokenOf_[number] = token;
  return token;
}

void UdpRegistry::forget(std::int32_t number) {
  auto it = tokenOf_.find(number);
  if (it != tokenOf_.end()) {
    byToken_.erase(it->second);
    tokenOf_.erase(it);
  }
  mappings_.erase(number);
}

UdpMapping UdpRegistry::mapping(std::int32_t number) const {
  auto it = mappings_.find(number);
  return it == mappings_.end() ? UdpMapping{} : it->second;
}

void UdpRegistry::onReadyRead() {
  while (socket_.hasPendingDatagrams()) {
    // At most 64 bytes are read, so an oversized datagram arrives cut short and still fails the
    // size check below.
    const QNetworkDatagram d = socket_.receiveDatagram(64);
    const QByteArray data = d.data();
    if (data.size() != 4 && data.size() != 6) {
      trace(QString("udp: datagram of %1 bytes ignored").arg(data.size()));
      continue;
    }
    auto it = byToken_.find(data.left(4));
    if (it == byToken_.end()) {
      trace("udp: registration with an unknown token ignored");
      continue;
    }
    bool ok = false;
    const quint32 ip = d.senderAddress().toIPv4Address(&ok);
    // A sender whose address has no IPv4 form is dropped without a trace line.
    if (!ok) continue;
    UdpMapping& m = mappings_[it->second];
    m.publicIp = ip;
    m.publicPort = static_cast<std::uint16_t>(d.senderPort());
    m.seen = true;
    if (data.size() == 6) m.privatePort = util::peek<std::uint16_t>(data, 4);
    // Each registration bumps exactly one counter: longForms for 6 bytes, shortForms for 4.
    ++(data.size() == 6 ? m.longForms : m.shortForms);
    emit registered(it->second, data.size() == 6);
  }
}

}  // namespace standin
