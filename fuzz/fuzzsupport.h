#pragma once
// What the fuzz targets share: the Qt application object that some of the code under test
// asks for, and the check of a property that must hold for every input.
#include <QByteArray>
#include <QCoreApplication>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Creates the application object on first use; it lives until the process ends.
inline void StartQt() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
}

// A property that does not hold ends the run; libFuzzer keeps the input as a crash file.
inline void Check(bool holds, const char* what, const char* file, int line) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
  std::abort();
}

// Input laid out as frames of [index byte][body length, u16][body], a last frame shorter
// than its length taking what is left: `each(indexByte, body)` for every frame, the body in a
// buffer of its own size, so that any read past it is caught.
template <class Each>
void ForEachFrame(const std::uint8_t* data, size_t size, Each each) {
  size_t at = 0;
  while (at + 3 <= size) {
    const std::uint8_t index = data[at];
    const size_t declared = data[at + 1] | (size_t(data[at + 2]) << 8);
    at += 3;
    const size_t length = std::min(declared, size - at);
    const QByteArray body(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(length));
    at += length;
    each(index, body);
  }
}

}  // namespace fuzz

#define FUZZ_CHECK(cond) ::fuzz::Check(static_cast<bool>(cond), #cond, __FILE__, __LINE__)
