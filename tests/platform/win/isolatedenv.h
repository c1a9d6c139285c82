#pragma once
// Points the per-user folders of the platform layer (autostart entries, lock files and
// sockets) into one temp folder for the life of a test, so that no test touches the real home
// or runtime folder, and restores the environment afterwards. The test's registry files go
// there too, into registryDir().
#include <QByteArray>
#include <QString>

#include "support/tempdir.h"

class IsolatedEnv {
 public:
  IsolatedEnv();
  ~IsolatedEnv();
  IsolatedEnv(const IsolatedEnv&) = delete;
  IsolatedEnv& operator=(const IsolatedEnv&) = delete;

  const TestDir& dir() const { return dir_; }
  // A folder for the registry files (the one to give a FileRegistry).
  QString registryDir() const { return dir_.file("reg"); }

 private:
  TestDir dir_;
  QByteArray savedConfig_, savedRuntime_;
};
