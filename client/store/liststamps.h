#pragma once
// The version stamps of an account's friend list, black list and own profile (fields
// FriendStamp, BlackStamp and InfoStamp of its `user` row). The server sends the values in
// use, 0 to 249; 251 marks a list never synchronised.

inline constexpr int kStampNeverSynchronised = 251;

// The next value of a stamp after a single change the client learnt of: 0 to 249, wrapping
// to 0; a value outside them starts again at 0.
inline int BumpedStamp(int stamp) {
  return stamp >= 249 || stamp < 0 ? 0 : stamp + 1;
}
