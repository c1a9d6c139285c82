#pragma once
// The options of the account in use, loaded with its row of table `user` when the account is
// selected in the login dialog. (The fixed video port lives with the UDP registration state.)
#include <QByteArray>
#include <cstdint>
#include <functional>

class LoginRecord;

struct AccountOptions {
  bool noSound = false;
  bool autoLeave = false;  // turn away after a while without input
  bool autoAnswer = false;
  bool noStrangerMsg = false;
  int vDevice = 0;     // the chosen capture device
  int aInDevice = 0;   // voice input
  int aOutDevice = 0;  // voice output
};

extern AccountOptions CurrentOptions;

// The options back to their defaults before another account is used: all off, the device
// indexes 0, no fixed video port, the server-notice stamp 1 January 1980.
void ResetOptions();
// What a feature's windows show of the options (the call window's send boxes) goes back with
// them: the work runs at the end of every ResetOptions, in the order it was added. Added once
// per program, when the feature is first installed. Main thread only.
void AddOptionsResetWork(std::function<void()> work);

// A stored device index against the number of devices there are: lowered to count - 1 when
// above it, raised from -1 to 0 when devices exist.
int ClampDeviceIndex(int index, int count);

// The account's record as its row in table `user` keeps it: the password digest, which logs
// in as the password does, only while the account remembers its password; otherwise the
// digest's bytes are zero.
QByteArray StoredAccountRecord(const LoginRecord& record, bool rememberPassword);
// The account in use is left: unless its row remembers the password, the digest goes from
// memory and from the row.
void ForgetPasswordUnlessRemembered(std::int32_t account);
