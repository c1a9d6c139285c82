#pragma once
// Times that come from outside (a frame from the server, a field of a stored row) as TDateTime
// days. A server once sent notice times of 3.69e303, NaN and infinities; stored and sent back at
// the next login, such a value means nothing to anyone. One is used only when it is a date a
// clock can have given: finite, from 1 January 1980 to the end of 31 December 9999.
#include <cmath>

inline constexpr double kEarliestTime = 29221.0;  // 1980-01-01 00:00
inline constexpr double kTimeLimit = 2958466.0;   // 10000-01-01 00:00, no longer a date

inline bool IsPlausibleTime(double tdatetime) {
  return std::isfinite(tdatetime) && tdatetime >= kEarliestTime && tdatetime < kTimeLimit;
}
