#pragma once
// Random player ids for the two players of a session, and where the peer may be.
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/peer/types.h"

namespace peer::admission {

// A random player id, never 0 and never `other`.
PlayerId RandomPlayerId(PlayerId other = 0);

// Whether `ipv4` (host order) is one of the addresses the peer may be at (none given: any).
inline bool PeerMayBeAt(const std::optional<std::vector<std::uint32_t>>& hosts,
                        std::uint32_t ipv4) {
  return !hosts || std::find(hosts->begin(), hosts->end(), ipv4) != hosts->end();
}

}  // namespace peer::admission
