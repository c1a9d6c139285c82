#pragma once
// The TCP streams and downloads over Qt's network module, one of each for the process: the
// network module hands them to the program, and a program that links this code uses them
// directly.
#include "platform/net/netmodule.h"

namespace net {

const NetworkServer* QtNetworkServer();

}  // namespace net
