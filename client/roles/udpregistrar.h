#pragma once
// What the server session asks of the call feature's UDP registration
// (Role<UdpRegistrar>): the account's fixed video port, the keep-alive's refresh and the idle
// report's registration. The defaults do nothing until the call feature is installed.
#include <cstdint>

class UdpRegistrar {
 public:
  virtual ~UdpRegistrar() = default;
  // The fixed UDP video port of the account in use, as its row keeps it; 0 for none.
  virtual void SetVideoPort(std::uint16_t port) {}
  // A keep-alive goes out: the short registration goes with it while the client sits behind
  // an address translation without a fixed port.
  virtual void KeepAliveRefresh() {}
  // The idle report goes out: a 6-byte registration (token and local port) goes with it.
  virtual void Register() {}
};
