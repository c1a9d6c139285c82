#pragma once
// The server's fixed ports: TCP 443 for the connection, UDP 20000 for the registrations.
// TOLBRIN_SERVER_PORT and TOLBRIN_SERVER_UDP_PORT override them so that tests and local runs
// can reach a server on free ports; this is the one place that reads them.
#include <QtGlobal>

inline constexpr quint16 kServerTcpPort = 443;
inline constexpr quint16 kServerUdpPort = 20000;

// The port the connection goes to (also the target of an HTTP proxy's CONNECT).
quint16 ServerTcpPort();
// The port the UDP registrations go to.
quint16 ServerUdpPort();
