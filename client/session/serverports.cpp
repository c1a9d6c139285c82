#include "client/session/serverports.h"

#include <QByteArray>

namespace {

// A port number 1-65535 from the environment, or `fallback` when unset or not one.
quint16 portFromEnvironment(const char* name, quint16 fallback) {
  const QByteArray text = qgetenv(name);
  bool ok = false;
  const uint v = text.toUInt(&ok);
  return ok && v >= 1 && v <= 65535 ? static_cast<quint16>(v) : fallback;
}

}  // namespace

quint16 ServerTcpPort() {
  return portFromEnvironment("TOLBRIN_SERVER_PORT", kServerTcpPort);
}
quint16 ServerUdpPort() {
  return portFromEnvironment("TOLBRIN_SERVER_UDP_PORT", kServerUdpPort);
}
