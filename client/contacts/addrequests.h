#pragma once
// The requests that put a user among the friends, the strangers or the black list
// (Role<AddRequests>): the contact menus, the drag between groups, the authorisation windows
// and the search windows ask through it. Each sends its frame only while logged in (else
// message line 95) and only when the move can mean something; the move itself happens when
// the server answers. Until the contact feature is installed nothing is sent.
#include <cstdint>

class AddRequests {
 public:
  virtual ~AddRequests() = default;
  virtual void RequestAddFriend(std::int32_t number) {}
  virtual void RequestAddStranger(std::int32_t number) {}
  virtual void RequestAddBlacklist(std::int32_t number) {}
};
