// Test entry: every test program runs headless on the offscreen platform unless the
// environment chose another one (the X11 tests run under xvfb-run with QT_QPA_PLATFORM=xcb).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/vcl/application.h"

#include <cstdlib>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  vcl::Application app(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // ctest runs a suite at a time (cmake/testbatches.cmake): a run in which every case was
  // skipped, and none failed, tells it so with the exit code it takes for "skipped".
  const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
  if (result == 0 && run.successful_test_count() == 0 && run.skipped_test_count() > 0) return 77;
  return result;
}
