/*
 * Builds the one TCP connector and the one transfer factory at the first call, as statics kept for
 * the process.
 */
#include "platform/net/qtnetserver.h"

#include "platform/net/qthttpdownload.h"
#include "platform/net/qttcpstream.h"

namespace net {

const NetworkServer* QtNetworkServer() {
  static QtTcpConnector tcp;
  static QtHttpTransfers http;
  static const NetworkServer server{&tcp, &http};
  return &server;
}

}  // namespace net
