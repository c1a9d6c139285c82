/*
 * Reads the [test] section of system.ini once, in the constructor, taking each field's default
 * when the file lacks it and then bringing every value into range. One reader lives in a
 * function-local static: LoadSystemIni replaces it, ReleaseSystemIni empties it, and SystemTuning
 * reads it, returning defaults while it is empty.
 */
#include "client/store/systemini.h"

#include <algorithm>
#include <memory>

#include "client/store/programfolder.h"

namespace {
// Interval x 1000 must fit the timer's int milliseconds.
constexpr int kMaxInterval = 2147483;
}  // namespace

TestSettings SystemIni::clamped(TestSettings t) {
  // 2147483 seconds times 1000 is 2147483000 ms, just under the int limit 2147483647; a file value
  // of 0 becomes 1.
  t.Interval = std::clamp(t.Interval, 1, kMaxInterval);
  t.Minus = std::clamp(t.Minus, 0, 65535);
  t.delay = std::max(t.delay, 0);
  t.distance = std::max(t.distance, 1);
  return t;
}

SystemIni::SystemIni() : file_(ProgramFile("system.ini")) {
  const TestSettings d;
  TestSettings t;
  t.debug = file_.ReadInteger("test", "debug", d.debug);
  t.Interval = file_.ReadInteger("test", "Interval", d.Interval);
  t.Minus = file_.ReadInteger("test", "Minus", d.Minus);
  t.Twice = file_.ReadBool("test", "Twice", d.Twice);
  t.delay = file_.ReadInteger("test", "delay", d.delay);
  t.distance = file_.ReadInteger("test", "distance", d.distance);
  test_ = clamped(t);
}

namespace systemini_cpp {
std::unique_ptr<SystemIni>& loaded() {
  static std::unique_ptr<SystemIni> reader;
  return reader;
}
}  // namespace systemini_cpp

SystemIni& LoadSystemIni() {
  // Each call builds a new reader and reads the file again; assigning destroys the previous
  // reader, so references from an earlier call stop being valid.
  systemini_cpp::loaded() = std::make_unique<SystemIni>();
  return *systemini_cpp::loaded();
}

void ReleaseSystemIni() {
  systemini_cpp::loaded().reset();
}

SystemIni* LoadedSystemIni() {
  return systemini_cpp::loaded().get();
}

TestSettings SystemTuning() {
  const SystemIni* reader = LoadedSystemIni();
  return reader ? reader->test() : TestSettings{};
}
