#pragma once
// What the server session asks of the call feature's UDP registration
// (Role<UdpRegistrar>): the account's fixed video port and the keep-alive's refresh. The
// defaults do nothing until the call feature is installed.
#include <cstdint>

class UdpRegistrar {
 public:
  virtual ~UdpRegistrar() = default;
  // The fixed UDP video port of the account in use, as its row keeps it; 0 for none.
  virtual void SetVideoPort(std::uint16_t port) {}
  // A keep-alive goes out: the short registration goes with it while the client sits behind
  // an address translation without a fixed port.
  virtual void KeepAliveRefresh() {}
};
