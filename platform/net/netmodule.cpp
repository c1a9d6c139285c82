/*
 * Picks the network code of the process in a fixed order: a module set by setNetworkModule, then
 * code linked into the program, then the program's own module file, loaded on first use.
 */
#include "platform/net/netmodule.h"

namespace net {

namespace netmodule_cpp {

NetModule*& Chosen() {
  static NetModule* chosen = nullptr;
  return chosen;
}

NetModule& ProgramModule() {
  static NetModule module(kNetModuleFile);
  return module;
}

}  // namespace netmodule_cpp

const NetworkServer* networkServer(QString* why) {
  NetModule* module = netmodule_cpp::Chosen();
  if (!module) {
    // Only reached with no chosen module, so a module set by a test overrides linked code.
    if (const NetworkServer* linked = netmodule_detail::Linked()) return linked;
    module = &netmodule_cpp::ProgramModule();
  }
  const NetworkServer* server = module->Server();
  if (!server && why) *why = QString::fromStdString(module->Error());
  return server;
}

void setNetworkModule(NetModule* module) {
  netmodule_cpp::Chosen() = module;
}

}  // namespace net
