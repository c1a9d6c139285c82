#pragma once
// Random player ids for the two players of a session.
#include "platform/peer/types.h"

namespace peer::admission {

// A random player id, never 0 and never `other`.
PlayerId RandomPlayerId(PlayerId other = 0);

}  // namespace peer::admission
