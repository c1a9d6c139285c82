#pragma once
// The account requests waiting for the server's reply. A reply is taken only while its
// request is pending: a duplicate or unasked reply then changes nothing (an unasked profile
// reply would otherwise store the empty edit copy as the own profile).
#include "client/store/userrecord.h"

struct PendingAccountRequests {
  // A registration frame went out; its reply creates the new account's row and logs it in.
  bool registration = false;
  // A password change went out; the new digest is Session.lastDigest.
  bool passwordChange = false;
  // A profile update went out with `profileEditCopy`.
  bool profileUpdate = false;
  // The profile-edit copy: the own profile as the profile-edit window last sent it.
  UserRecord profileEditCopy;
};

extern PendingAccountRequests AccountRequests;
