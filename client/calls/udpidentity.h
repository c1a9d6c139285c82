#pragma once
// What the server told this client about its UDP side: whether it is directly reachable from
// outside, and the token its registration datagrams carry.
#include <array>
#include <atomic>

extern std::atomic<bool> DirectlyReachable;
// Kept as received.
extern std::array<char, 4> OwnPunchToken;
