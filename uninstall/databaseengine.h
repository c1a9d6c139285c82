#pragma once
// The database engine whose aliases the log may list. No such engine exists on this system:
// it never initialises, so the aliases step passes over it.
#include <QString>

class DatabaseEngine {
 public:
  bool Initialize() { return false; }
  bool DeleteAlias(const QString&) { return false; }
  bool SaveConfiguration() { return false; }
  void Exit() {}
};
