#pragma once
// Points the per-user folders of the platform layer (registry files, autostart entries, lock
// files and sockets) into one temp folder for the life of a test, so that no test touches the
// real home or runtime folder, and restores the environment afterwards.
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
  // Where the registry files are (the folder given to Registry::setDirectory).
  QString registryDir() const { return dir_.file("reg"); }
  // Drops the registry's cached contents, as a new process would start.
  void reopenRegistry() const;

 private:
  TestDir dir_;
  QByteArray savedConfig_, savedRuntime_;
};
