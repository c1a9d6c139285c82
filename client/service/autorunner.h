#pragma once
// Start with the system: the Run value of the program, looked for under HKEY_CURRENT_USER and
// then HKEY_LOCAL_MACHINE. The place where it was found is kept (HKEY_CURRENT_USER when it is
// in neither), and a change of state deletes the value from both Run keys and, to switch it
// on, writes the quoted path of the running program at that place.
//
// The state shown is always the one read back after a change: where the value could not be
// written (a Run key without rights), the state stays off instead of claiming success. A write
// refused at HKEY_LOCAL_MACHINE is tried once more for the current user.
#include <QString>

#include "platform/win/regkey.h"

class AutoRunner {
 public:
  static constexpr char kRunKey[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

  explicit AutoRunner(QString valueName) : name_(std::move(valueName)) {}

  // Reads the state and its place from the registry in use.
  void Load();
  bool AutoRun() const { return on_; }
  // Changes the state (the same state changes nothing); returns the state read back.
  bool SetAutoRun(bool on);
  win::RegRoot place() const { return place_; }
  // The command the value holds: the program's path, quoted.
  static QString Command();

 private:
  QString name_;
  bool on_ = false;
  win::RegRoot place_ = win::RegRoot::CurrentUser;
};
