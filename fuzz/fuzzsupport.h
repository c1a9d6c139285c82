#pragma once
// What the fuzz targets share: the Qt application object that some of the code under test
// asks for, and the check of a property that must hold for every input.
#include <QCoreApplication>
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

}  // namespace fuzz

#define FUZZ_CHECK(cond) ::fuzz::Check(static_cast<bool>(cond), #cond, __FILE__, __LINE__)
