#pragma once
// Sets TZ for the lifetime of the object (local times then follow that zone's rules) and
// puts the one before back afterwards.
#include <QByteArray>
#include <QtGlobal>
#include <ctime>

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone)
      : had_(qEnvironmentVariableIsSet("TZ")), before_(qgetenv("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~ScopedTimeZone() {
    if (had_)
      qputenv("TZ", before_);
    else
      qunsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool had_;
  QByteArray before_;
};
