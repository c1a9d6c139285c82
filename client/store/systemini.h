#pragma once
// system.ini in the program folder, section [test]: tuning of the call set-up. The file is
// opened and read once; the reader stays open for the life of the object (the main window
// keeps it until it closes). Values are never written.
#include <QString>

#include "platform/win/inifile.h"

struct TestSettings {
  int debug = 1;       // non-zero: extra trace lines; 2: also a box before hosting or dialling
  int Interval = 60;   // seconds for hole punching and the port search
  int Minus = 10;      // the port search starts this many ports below the peer's port
  bool Twice = false;  // each port-search probe is sent twice
  int delay = 160;     // pause of the port search, ms
  int distance = 400;  // probes between two pauses

  bool operator==(const TestSettings&) const = default;
};

class SystemIni {
 public:
  // Values outside what the call set-up can work with are brought into range: distance and
  // Interval at least 1 (Interval at most what a millisecond timer can hold), delay not
  // negative, Minus within the port range.
  static TestSettings clamped(TestSettings t);

  SystemIni();
  const TestSettings& test() const { return test_; }
  win::IniFile& file() { return file_; }

 private:
  win::IniFile file_;
  TestSettings test_;
};

// The program's reader: the initialisation loads it (a new one each time, which reads the file
// again), the main window's close releases it. Main thread.
SystemIni& LoadSystemIni();
void ReleaseSystemIni();
// The loaded reader, or null before the initialisation and after the close.
SystemIni* LoadedSystemIni();
// The loaded reader's [test] section; the defaults while none is loaded.
TestSettings SystemTuning();
