// The entry of the network module (libtolbrinnet.so), which the program loads the first time it
// connects or downloads (platform/net/netmodule.h).
#include "platform/net/qtnetserver.h"

extern "C" __attribute__((visibility("default"))) const net::NetworkServer* tolbrinNetworkServer() {
  return net::QtNetworkServer();
}
