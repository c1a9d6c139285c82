// A program that links the Qt network code in (everything but tolbi, through platform_qtnet)
// uses it from its start, as it did before the code became a module: no module is looked for.
#include "platform/net/qtnetserver.h"

namespace net::qtnetlinked_cpp {

[[maybe_unused]] const bool linked = (UseLinkedNetworkServer(QtNetworkServer()), true);

}  // namespace net::qtnetlinked_cpp
