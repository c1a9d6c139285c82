/*
 * Defines the reachability flag, initially false, and the four-byte token storage.
 */
#include "client/calls/udpidentity.h"

std::atomic<bool> DirectlyReachable{false};
std::array<char, 4> OwnPunchToken{};
